// What the player reads for the product kinds. The game's objects, keys and
// labels keep the catalogue's names ("WaterLemon", "Ananas"); the window
// draws these words in their place.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "progress/Catalogue.h"

namespace scenes {

/// The kind's name as a player reads it ("Watermelon", "Ice cream").
std::string_view displayName(progress::ProductKind kind);

/// For the window: (name the game writes, name drawn) for every kind whose
/// names differ from what a player reads.
std::vector<std::pair<std::string, std::string>> playerWording();

}  // namespace scenes
