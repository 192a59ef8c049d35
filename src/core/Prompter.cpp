/*
 * Holds the process prompter; a static SilentPrompter serves until one is set, and whenever null
 * is set.
 */
#include "core/Prompter.h"

namespace velmora {

namespace {
SilentPrompter g_silent;
Prompter* g_prompter = &g_silent;
} // namespace

Prompter& AppPrompter()
{
    return *g_prompter;
}
void SetAppPrompter(Prompter* p)
{
    g_prompter = p ? p : &g_silent;
}

} // namespace velmora
