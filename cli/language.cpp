/*
 * Keeps the chosen language in one variable, English until setLanguage changes it.
 */
#include "cli/language.h"

namespace c3ws::cli {
namespace {

Language current = Language::english;

}  // namespace

void setLanguage(Language language) { current = language; }

Language language() { return current; }

}  // namespace c3ws::cli
