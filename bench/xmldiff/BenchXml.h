/*
 * Builds a repeatable XML text by appending whole levels to one string until it reaches the
 * requested size, then closing the root element. The generator has a fixed seed, so a size gives
 * the same text on each call in a build.
 */
#pragma once
// The benchmark's document (see bench/files.cpp), without the pack around it.
#include <random>
#include <string>
inline std::string MakeBenchXml(size_t size) {
  std::mt19937 rng(1);
  std::string s = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- levels of the game -->\r\n<Levels>\r\n";
  int level = 0;
  // The size is tested between levels, so the text ends up longer than asked; a size of 0 gives
  // just the header and the closing tag.
  while (s.size() < size) {
    s += "  <Level Number=\"" + std::to_string(++level) + "\" Type=\"Normal\" Goal=\"" + std::to_string(rng() % 5000) +
         "\" ExpertGoal=\"" + std::to_string(rng() % 9000) + "\" Time=\"" + std::to_string(rng() % 600) +
         "\" Music=\"Restaurant" + std::to_string(rng() % 5) + "\">\r\n";
    s += "    <Intro Text=\"Welcome back &amp; good luck, chef!\" Image=\"images\\gameplay\\intro" +
         std::to_string(rng() % 9) + ".png\"/>\r\n";
    for (int k = 0; k < 6; ++k) {
      s += "    <Customer Kind=\"Person" + std::to_string(rng() % 12) + "\" Arrive=\"" + std::to_string(rng() % 9000) +
           "\" Patience=\"" + std::to_string(rng() % 100) + "\" Group=\"" + std::to_string(rng() % 4) + "\"/>\r\n";
    }
    s += "    <Hint>Match three dishes   in a row to cook them &lt;fast&gt;.</Hint>\r\n  </Level>\r\n";
  }
  return s + "</Levels>\r\n";
}
