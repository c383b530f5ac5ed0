/*
 * Makes a uniquely named directory under the system temp path, fills it through one write routine
 * that the JSON helpers share, and deletes the whole tree when the object dies.
 */
#pragma once
// A throw-away assets folder for tests: write scene and prefab files, then point a World at it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bw::test {

class TempAssets {
  public:
    TempAssets() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "busway-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer.
        dir_ = mkdtemp(tmpl.data());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "prefabs");
    }
    ~TempAssets() {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the same directory twice.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        // Replaces an existing file; the temporary stream closes at the end of this statement.
        std::ofstream(dir_ / relative) << text;
    }
    void scene(const std::string& name, const std::string& json) const {
        write("scenes/" + name + ".json", json);
    }
    // namesJson goes in verbatim, so pass a JSON array: ["a"] gives {"scenes": ["a"]}.
    void buildList(const std::string& namesJson) const {
        write("scenes/build.json", "{\"scenes\": " + namesJson + "}");
    }

  private:
    std::filesystem::path dir_;
};

}  // namespace bw::test
