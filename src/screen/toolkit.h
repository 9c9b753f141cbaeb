// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The whole screen toolkit: primitives, windows, prompts and the field editor.
#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/ui.h"
#include "screen/window.h"
