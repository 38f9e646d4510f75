// Words the player reads in place of the ones the game writes: the screen
// draws "Watermelon" where a label holds the object name "WaterLemon". Only
// whole words are replaced, and only in what is drawn; the labels keep their
// text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace frontend {

using Wording = std::vector<std::pair<std::string, std::string>>;

/// `text` with every whole word that `wording` lists replaced; `text` itself when none is.
const std::string& reworded(const std::string& text, const Wording& wording, std::string& scratch);

}  // namespace frontend
