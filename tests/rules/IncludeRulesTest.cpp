// The dependency rules of the folders' READMEs, checked over the source tree:
// a file may include only its own folder and the folders its README's
// "May use:" paragraph names as `folder/`, and none of the files that
// paragraph names as `folder/File.h` (the exceptions to a folder it may use);
// a folder's CMake files link only the libraries of those folders.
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

}  // namespace
}  // namespace kvx::test
