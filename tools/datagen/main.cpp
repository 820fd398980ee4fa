// datagen OUTPUT_FOLDER: writes the game's whole data set into OUTPUT_FOLDER.
#include <iostream>
#include <thread>

#include "Datagen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: datagen OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    datagen::Output out(argv[1]);
    datagen::GenerateGameContent(out);
    datagen::GenerateScreenContent(out);
    datagen::GenerateAudio(out);
    out.RunQueued(std::thread::hardware_concurrency());
  } catch (const std::exception& e) {
    std::cerr << "datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
