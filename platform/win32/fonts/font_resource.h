// The resource id of the program's own font, shared by program-texts.rc and
// fonts.cpp.
#pragma once

#define C3WS_PROGRAM_TEXTS_FONT 300
