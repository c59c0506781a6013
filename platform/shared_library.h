// A shared library opened when a backend first needs it, by its soname: the sound
// mixer and the HTTP client are loaded only by the runs that play sound or reach the
// world board, so that a headless run, a verification or --help starts without them.
// A library stays loaded once opened (its own threads may outlive its last user).
#pragma once

#include <memory>
#include <optional>
#include <string>

class SharedLibrary
{
public:
    // The library, or nothing with the loader's reason (which names the file) in `error`.
    static std::optional<SharedLibrary> Open(const char* soname, std::string& error);

    // Points `function` at the library's function `name`; false when it has none.
    template <typename Function> bool Find(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(Address(name));
        return function != nullptr;
    }

    // As Find, with "SONAME has no NAME" in `error` when the library lacks it.
    template <typename Function>
    bool Need(Function*& function, const char* name, const char* soname, std::string& error) const
    {
        if (Find(function, name))
            return true;
        error = std::string(soname) + " has no " + name;
        return false;
    }

private:
    struct Close
    {
        void operator()(void* handle) const;
    };
    explicit SharedLibrary(void* opened) : handle(opened) {}
    void* Address(const char* name) const;

    std::unique_ptr<void, Close> handle;
};
