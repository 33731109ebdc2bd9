// A folder of its own for each test, removed afterwards.
#ifndef GENSYN_TESTS_TEMP_DIR_H
#define GENSYN_TESTS_TEMP_DIR_H

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempDir {
  public:
    TempDir()
    {
        // A new name under the system's temporary folder; create_directory
        // fails for one that exists, so no two tests ever share a folder.
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937 pick(seed());
        for (;;) {
            path_ = base / ("gensyn-" + std::to_string(pick() % 1000000000u));
            if (std::filesystem::create_directory(path_))
                return;
        }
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
