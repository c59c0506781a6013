// Result codes returned by the platform wrappers: 0 is success, negative is failure.
// The game ignores most of them (a failed copy just leaves a pixel unchanged); tests and
// tools look at them.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
// A copy whose rectangle does not fit its source or its target is refused whole.
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);

inline bool Failed(HRESULT hr)
{
    return hr < 0;
}
