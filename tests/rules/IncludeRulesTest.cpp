// The dependency rules of the folders' READMEs, checked over the source tree:
// a file may include only its own folder and the folders its README's
// "May use:" paragraph names as `folder/`, and none of the files that
// paragraph names as `folder/File.h` (the exceptions to a folder it may use);
// a folder's CMake files link only the libraries of those folders. And over
// the libraries' sources: the link names no screen control, and no library
// writes an old mode word where a type now says it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Allowed {
    std::set<std::string> folders;  // `seams/`
    std::set<std::string> except;   // `seams/Dialogs.h`
    bool operator==(const Allowed&) const = default;
};

// What the "May use:" paragraph (up to the next blank line) allows; no value
// when the README has no such paragraph.
std::optional<Allowed> MayUse(const std::string& readme) {
    std::istringstream lines(readme);
    std::string line;
    std::string paragraph;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!inside && line.rfind("May use:", 0) == 0) inside = true;
        if (inside && line.find_first_not_of(" \t\r") == std::string::npos) break;
        if (inside) paragraph += line + '\n';
    }
    if (!inside) return std::nullopt;
    Allowed allowed;
    static const std::regex kFolder("`([A-Za-z0-9_-]+)/`");
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), kFolder), end; it != end;
         ++it) {
        allowed.folders.insert((*it)[1]);
    }
    static const std::regex kFile("`([A-Za-z0-9_-]+/[A-Za-z0-9_./-]*[A-Za-z0-9_-])`");
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), kFile), end; it != end; ++it) {
        allowed.except.insert((*it)[1]);
    }
    return allowed;
}

// "line N: <include>" for every include of a project folder or file that
// `folder` may not use, and for every include that climbs out of its folder.
std::vector<std::string> ForbiddenIncludes(const std::string& folder, const Allowed& allowed,
                                           const std::set<std::string>& projectFolders,
                                           const std::string& fileText) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<std::string> forbidden;
    std::istringstream lines(fileText);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const std::string path = match[1];
        const std::string first = path.substr(0, path.find('/'));
        const bool climbs = first == "..";
        const bool otherFolder = first != path && first != folder &&
                                 projectFolders.count(first) != 0 &&
                                 allowed.folders.count(first) == 0;
        if (climbs || otherFolder || allowed.except.count(path) != 0)
            forbidden.push_back("line " + std::to_string(number) + ": " + path);
    }
    return forbidden;
}

// CMake text without its comments.
std::string WithoutComments(const std::string& cmakeText) {
    static const std::regex kComment("#[^\n]*");
    return std::regex_replace(cmakeText, kComment, "");
}

// The libraries a folder's CMake file builds (kvx_library, add_library), by name.
std::vector<std::string> LibrariesBuilt(const std::string& cmakeText) {
    static const std::regex kLibrary(R"((?:kvx_library|add_library)\(\s*([A-Za-z0-9_]+))");
    const std::string text = WithoutComments(cmakeText);
    std::vector<std::string> built;
    for (std::sregex_iterator it(text.begin(), text.end(), kLibrary), end; it != end; ++it) {
        built.push_back((*it)[1]);
    }
    return built;
}

// Every library of another project folder that `folder`'s CMake file names
// (to link it, or to depend on it) while its README does not allow that folder.
std::vector<std::string> ForbiddenLibraries(const std::string& folder, const Allowed& allowed,
                                            const std::map<std::string, std::string>& folderOf,
                                            const std::string& cmakeText) {
    static const std::regex kName("[A-Za-z0-9_]+");
    const std::string text = WithoutComments(cmakeText);
    std::vector<std::string> forbidden;
    for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
        const auto library = folderOf.find(it->str());
        if (library == folderOf.end() || library->second == folder) continue;
        if (allowed.folders.count(library->second) == 0) forbidden.push_back(library->first);
    }
    return forbidden;
}

// The string literals of a C++ source, comments left out (raw strings too).
std::vector<std::string> StringLiterals(const std::string& source) {
    std::vector<std::string> literals;
    const std::size_t size = source.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char c = source[at];
        if (c == '/' && at + 1 < size && source[at + 1] == '/') {
            at = source.find('\n', at);
            if (at == std::string::npos) break;
        } else if (c == '/' && at + 1 < size && source[at + 1] == '*') {
            at = source.find("*/", at + 2);
            if (at == std::string::npos) break;
            ++at;
        } else if (c == '\'') {
            for (++at; at < size && source[at] != '\''; ++at) {
                if (source[at] == '\\') ++at;
            }
        } else if (c == '"' && at > 0 && source[at - 1] == 'R') {
            const std::size_t open = source.find('(', at);
            const std::string close = ")" + source.substr(at + 1, open - at - 1) + '"';
            const std::size_t end = source.find(close, open);
            literals.push_back(source.substr(open + 1, end - open - 1));
            at = end + close.size() - 1;
        } else if (c == '"') {
            std::string text;
            for (++at; at < size && source[at] != '"'; ++at) {
                if (source[at] == '\\') text += source[at++];
                text += source[at];
            }
            literals.push_back(text);
        }
    }
    return literals;
}

// Object names of the mirrored screens' controls: a capitalised word that
// ends in, or carries, one of their kinds ("TypeLab", "MeasDispFreqLab",
// "BinSetupLowLab2nd", "InputValuePan").
bool LooksLikeScreenControl(const std::string& text) {
    static const std::regex kControl("[A-Z][A-Za-z0-9]*(Lab|Pan|Ima|Sta|Btn|Edit)[A-Za-z0-9]*");
    return std::regex_match(text, kControl);
}

// The library folders: everything but the window, the tests, the benchmarks
// and the picture resources.
std::vector<fs::path> LibrarySources(const fs::path& root) {
    static const std::set<std::string> kNotLibraries = {"app",   "tests", "bench",  "images",
                                                        "build", "cmake", "scripts"};
    std::vector<fs::path> sources;
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || kNotLibraries.count(name) != 0 ||
            !fs::exists(folder.path() / "CMakeLists.txt")) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const fs::path& file = entry.path();
            if (file.extension() == ".h" || file.extension() == ".cpp") sources.push_back(file);
        }
    }
    return sources;
}

// Folders below the front panel: what they share with it lives in session/,
// so none of them may name the panel in its "May use:" paragraph.
constexpr const char* kBelowThePanel[] = {"link", "session", "list", "sweep", "shell"};

TEST(IncludeRules, ReadsTheReadmeParagraphAndTheIncludesAsMeant) {
    const std::string readme =
        "# link\n\nUses `seams/` a lot.\n\n"
        "May use: `seams/` but not `seams/Dialogs.h`, `measure/` (vocabulary)\nand QtCore; "
        "never `panel` or `app/`\n"
        "\nLater: `sweep/`.\n";
    EXPECT_EQ(MayUse(readme), (Allowed{{"seams", "measure", "app"}, {"seams/Dialogs.h"}}));
    EXPECT_EQ(MayUse("# seams\n\nMay use: the C++ standard library.\n"), Allowed{});
    EXPECT_EQ(MayUse("# nothing said\n"), std::nullopt);

    const std::set<std::string> project = {"seams", "measure", "link", "panel"};
    const std::string source =
        "#include \"link/Link.h\"\n"
        "#include \"seams/Port.h\"\n"
        "#include \"panel/PanelState.h\"\n"
        "  #  include <panel/Keys.h>\n"
        "#include \"Local.h\"\n"
        "#include \"../panel/PanelState.h\"\n"
        "#include <QString>\n"
        "#include <gtest/gtest.h>\n"
        "#include \"seams/Dialogs.h\"\n"
        "// #include \"panel/Commented.h\" is no include\n";
    EXPECT_EQ(
        ForbiddenIncludes("link", {{"seams", "measure"}, {"seams/Dialogs.h"}}, project, source),
        (std::vector<std::string>{"line 3: panel/PanelState.h", "line 4: panel/Keys.h",
                                  "line 6: ../panel/PanelState.h", "line 9: seams/Dialogs.h"}));
}

TEST(IncludeRules, ReadsTheLibrariesAFolderBuildsAndLinksAsMeant) {
    EXPECT_EQ(LibrariesBuilt("kvx_library(kvx_list\n  SOURCES A.cpp)\n"
                             "# add_library(kvx_commented A.cpp)\n"
                             "add_library( kvx_doubles STATIC B.cpp)\n"
                             "add_executable(kvx-tool Main.cpp)\n"),
              (std::vector<std::string>{"kvx_list", "kvx_doubles"}));

    const std::map<std::string, std::string> folderOf = {{"kvx_seams", "seams"},
                                                         {"kvx_panel", "panel"},
                                                         {"kvx_session", "session"},
                                                         {"kvx_list", "list"}};
    const std::string cmake =
        "kvx_library(kvx_list\n"
        "  SOURCES ListRun.h ListRun.cpp\n"
        "  DEPENDS kvx_seams kvx_session kvx_panel Qt6::Core)  # not kvx_app\n"
        "add_dependencies(kvx_list kvx_panel_pictures)\n"
        "target_link_libraries(kvx_list_tool PRIVATE kvx_list kvx_panel)\n";
    EXPECT_EQ(ForbiddenLibraries("list", {{"seams", "session"}, {}}, folderOf, cmake),
              (std::vector<std::string>{"kvx_panel", "kvx_panel"}));
    EXPECT_TRUE(
        ForbiddenLibraries("list", {{"seams", "session", "panel"}, {}}, folderOf, cmake).empty());
}

TEST(IncludeRules, EveryFolderIncludesOnlyWhatItsReadmeAllows) {
    const fs::path root = KVX_SOURCE_DIR;
    // The project's folders are the top-level ones with their own CMakeLists.txt.
    std::set<std::string> projectFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.is_directory() && fs::exists(entry.path() / "CMakeLists.txt")) {
            projectFolders.insert(entry.path().filename().string());
        }
    }
    ASSERT_TRUE(projectFolders.count("link") != 0 && projectFolders.count("app") != 0)
        << root.string();

    // Which folder builds each library.
    std::map<std::string, std::string> folderOf;
    for (const std::string& folder : projectFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().filename() != "CMakeLists.txt") continue;
            for (const std::string& library : LibrariesBuilt(ReadText(entry.path()))) {
                folderOf[library] = folder;
            }
        }
    }
    ASSERT_EQ(folderOf["kvx_panel"], "panel");

    for (const std::string& folder : projectFolders) {
        const std::optional<Allowed> allowed = MayUse(ReadText(root / folder / "README.md"));
        if (!allowed) {
            ADD_FAILURE() << folder << "/README.md has no \"May use:\" paragraph";
            continue;
        }
        for (const std::string& named : allowed->folders) {
            EXPECT_TRUE(projectFolders.count(named) != 0)
                << folder << "/README.md names `" << named << "/`, which is no folder";
        }
        for (const std::string& named : allowed->except) {
            EXPECT_TRUE(fs::exists(root / named))
                << folder << "/README.md names `" << named << "`, which is no file";
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& file = entry.path();
            if (file.filename() == "CMakeLists.txt") {
                for (const std::string& library :
                     ForbiddenLibraries(folder, *allowed, folderOf, ReadText(file))) {
                    ADD_FAILURE() << fs::relative(file, root).generic_string() << " names "
                                  << library << ": not allowed by " << folder << "/README.md";
                }
                continue;
            }
            if (!entry.is_regular_file() ||
                (file.extension() != ".h" && file.extension() != ".cpp")) {
                continue;
            }
            for (const std::string& include :
                 ForbiddenIncludes(folder, *allowed, projectFolders, ReadText(file))) {
                ADD_FAILURE() << fs::relative(file, root).generic_string() << " " << include
                              << ": not allowed by " << folder << "/README.md";
            }
        }
    }
}

TEST(IncludeRules, TheFoldersBelowThePanelUseNothingOfIt) {
    const fs::path root = KVX_SOURCE_DIR;
    for (const char* folder : kBelowThePanel) {
        const std::optional<Allowed> allowed = MayUse(ReadText(root / folder / "README.md"));
        ASSERT_TRUE(allowed) << folder;
        EXPECT_EQ(allowed->folders.count("panel"), 0u) << folder << "/README.md allows `panel/`";
    }
}

TEST(SourceRules, ReadsLiteralsAndControlNamesAsMeant) {
    EXPECT_EQ(StringLiterals("f(\"FREQ?\"); // \"Now\"\n/* \"Before\" */ g('\"', \"a\\\"b\", "
                             "R\"x(DISP:PAGE \"MEAS\")x\");"),
              (std::vector<std::string>{"FREQ?", "a\\\"b", "DISP:PAGE \"MEAS\""}));
    for (const char* control : {"TypeLab", "MeasDispFreqLab", "BinSetupLowLab2nd", "InputValuePan",
                                "MeasSetupSRCIma", "EnlDispMon1ValueSta"}) {
        EXPECT_TRUE(LooksLikeScreenControl(control)) << control;
    }
    for (const char* text : {"FREQ 1.000K;:FREQ?", "Label", "Send", "SYST:KEYLOCK OFF", "Cs-Rs"}) {
        EXPECT_FALSE(LooksLikeScreenControl(text)) << text;
    }
}

// The link reports what happened; the window decides what the screen shows.
// And the setting operations take their modes as types: the old mode words
// ("Send"/"NO_Send", "Now"/"Before") are written nowhere in the libraries.
TEST(SourceRules, TheLinkNamesNoScreenControlAndNoLibraryWritesAModeWord) {
    const fs::path root = KVX_SOURCE_DIR;
    static const std::set<std::string> kModeWords = {"Send", "NO_Send", "No_Send", "Now", "Before"};
    const std::vector<fs::path> sources = LibrarySources(root);
    ASSERT_FALSE(sources.empty()) << root.string();
    for (const fs::path& file : sources) {
        const std::string where = fs::relative(file, root).generic_string();
        const bool inLink = *fs::relative(file, root).begin() == "link";
        for (const std::string& literal : StringLiterals(ReadText(file))) {
            EXPECT_FALSE(inLink && LooksLikeScreenControl(literal))
                << where << " names the screen control \"" << literal << "\"";
            EXPECT_EQ(kModeWords.count(literal), 0u)
                << where << " writes the mode word \"" << literal << "\"";
        }
    }
}

}  // namespace
}  // namespace kvx::test
