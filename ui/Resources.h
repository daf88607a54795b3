// SPDX-License-Identifier: MIT
#pragma once

// Registers the forms' pictures, and makes the main icon every window's icon.
// They live in a static library, where nothing else would pull in the
// resource's registration. Needs the application object.
void InitUiResources();
