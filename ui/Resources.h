#pragma once

// Registers the forms' pictures. They live in a static library, where
// nothing else would pull in the resource's registration.
void InitUiResources();
