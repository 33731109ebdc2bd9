// A folder of its own for each test, removed afterwards.
#ifndef GENSYN_TESTS_TEMP_DIR_H
#define GENSYN_TESTS_TEMP_DIR_H

#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
  public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gensyn-XXXXXX").string();
        path_ = mkdtemp(&pattern[0]);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path &path() const { return path_; }
    std::string Write(const std::string &name, const std::string &bytes) const
    {
        std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

#endif
