// Output files on the C library's buffered streams.
#include "platform/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The reason of the call that just failed; a stream can fail without setting errno.
std::string Reason()
{
    return std::strerror(errno != 0 ? errno : EIO);
}

} // namespace

// The pointer goes back to null once the stream is closed, so an existing handle alone does not
// mean an open file.
struct OutputFile::Handle
{
    std::FILE* file = nullptr;
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile()
{
    if (handle != nullptr && handle->file != nullptr)
        std::fclose(handle->file);
}

bool OutputFile::Create(const std::string& path, std::string& error)
{
    // Opened before the earlier stream is closed, so a failed open leaves that stream in use.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = Reason();
        return false;
    }
    if (handle != nullptr && handle->file != nullptr)
        std::fclose(handle->file);
    handle = std::make_unique<Handle>();
    handle->file = file;
    return true;
}

bool OutputFile::IsOpen() const
{
    return handle != nullptr && handle->file != nullptr;
}

bool OutputFile::Write(const void* data, size_t size)
{
    if (!IsOpen())
        return false;
    // Cleared so that Reason cannot report an older call's error; if it is still 0 after a
    // failure, the text is that of EIO.
    errno = 0;
    // The stream's error mark is sticky: after one failed write, later ones report failure too.
    if (std::fwrite(data, 1, size, handle->file) == size && std::ferror(handle->file) == 0)
        return true;
    lastError = Reason();
    return false;
}

bool OutputFile::Flush()
{
    if (!IsOpen())
        return false;
    errno = 0;
    if (std::fflush(handle->file) == 0)
        return true;
    lastError = Reason();
    return false;
}

bool OutputFile::Close()
{
    if (!IsOpen())
        return false;
    errno = 0;
    const bool closed = std::fclose(handle->file) == 0;
    // fclose ends the stream even when it fails, so the destructor must not close it again.
    handle->file = nullptr;
    if (!closed)
        lastError = Reason();
    return closed;
}
