// Run-time loading through the dynamic loader. RTLD_NODELETE keeps a library mapped
// after its handle closes: the mixer's and the HTTP client's worker threads and exit
// handlers must never find their code gone.
#include "platform/shared_library.h"

#include <dlfcn.h>

std::optional<SharedLibrary> SharedLibrary::Open(const char* soname, std::string& error)
{
    void* opened = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (opened == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : std::string(soname) + ": cannot be loaded";
        return std::nullopt;
    }
    return SharedLibrary(opened);
}

void SharedLibrary::Close::operator()(void* handle) const
{
    dlclose(handle);
}

void* SharedLibrary::Address(const char* name) const
{
    return dlsym(handle.get(), name);
}
