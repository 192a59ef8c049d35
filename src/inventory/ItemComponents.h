// Components (ingredients) of composed items: adding and removing them, and the guard that
// keeps an item from becoming, directly or through others, a component of itself.
#pragma once

#include "core/Db.h"

namespace velmora {

class Prompter;

// How deep the components of components are followed. Data written before the cycle guard
// may hold a cycle; walking stops here instead of running forever.
constexpr int MaxComponentDepth = 16;

// True when making compItemId a component of itemId would close a cycle.
bool ComponentWouldCycle(const Db& db, int itemId, int compItemId);

// Adds compItemId with quantity 1 and marks the item as composed (no longer a stock item).
// A component that would close a cycle is refused with an error; returns the new key or 0.
int AddComponent(Db& db, Prompter& prompter, int itemId, int compItemId);

// Removes one component row; the item stays composed while components remain.
void DeleteComponent(Db& db, int itemCompId);

} // namespace velmora
