// A file written front to back from its start: a trace, a recording, a screenshot. The
// game writes through this instead of the C library's files, so that app/ and the rules
// reach the file system through platform/ only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class OutputFile
{
public:
    OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // closes it; what fails then goes unsaid

    // Creates the file, or empties one that is there; false with the reason.
    bool Create(const std::string& path, std::string& error);
    bool IsOpen() const;
    // Hands the bytes on (buffered); false when they could not be written.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Sends what is buffered to the system; false when that failed.
    bool Flush();
    // Flushes and closes; false when anything failed. A closed file is not open.
    bool Close();
    // The system's reason for the last write, flush or close that failed.
    std::string LastError() const { return lastError; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    std::string lastError;
};
