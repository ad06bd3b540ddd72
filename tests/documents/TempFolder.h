/*
 * Gives a test its own directory on disk for as long as one object lives: File builds paths inside
 * it, Write and Read move whole files as bytes, and Count exposes stray entries.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; if it
        // fails, path_ stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "qxdocXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Tests may have taken away write permission, without which the entries could not be
        // removed. The error_code overloads report failures without throwing out of the
        // destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /** Number of entries in the folder (left-over temporary files show up here). */
    size_t Count() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }

private:
    std::string path_;
};
