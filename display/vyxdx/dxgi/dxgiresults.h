#pragma once

#include "display/vyxdx/head/resultmap.h"

/// D3DERR_INVALIDCALL. Direct3D 10 and 11 still answer it, but only the header of Direct3D 9 names it.
inline constexpr HRESULT kInvalidCallResult = MAKE_HRESULT(SEVERITY_ERROR, 0x876, 2156);

inline constexpr ResultMapping kDxgiCallResults[] = {
    {E_INVALIDARG, DisplayStatus::InvalidArgument},
    {kInvalidCallResult, DisplayStatus::InvalidArgument},
};

/// For the creation of a device or a resource.
inline constexpr ResultMapping kDxgiCreationResults[] = {
    {E_OUTOFMEMORY, DisplayStatus::OutOfMemory},
    {E_INVALIDARG, DisplayStatus::InvalidArgument},
    {kInvalidCallResult, DisplayStatus::InvalidArgument},
};
