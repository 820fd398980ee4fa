// The words of the level: captions, tutorial hints, default high-score names,
// and the texts the level asks for by marker. Numbers are fixed by the game;
// the wording is ours.
#include "Design.h"

namespace datagen::game {

std::vector<LanguageText> InterfaceTexts() {
  return {
      {4, "", "Loading..."},
      {14, "", "Yes"},
      {15, "", "No"},
      {39, "", "Continue"},  // the map's play button and the close of shops and score tables alike
      {43, "", "Enter your name"},
      {44, "", "Return to the main menu?"},
      {47, "", "Congratulations! Your score is"},
      {55, "", "Combo!"},
      {61, "", "$"},
      {74, "", "Goal:"},
      {75, "", "Expert:"},
      {76, "", "Level"},
      {87, "", "Click a vegetable to pick it up."},
      {88, "", "Now click a neighbour to swap them. Line up three of a kind!"},
      {89, "", "Every line you clear lights the burners under it."},
      {90, "", "A guest has ordered! Click the tray in the bubble to take the dish."},
      {91, "", "Put the dish on lit burners. It cooks, then goes to the guest by itself."},
      {92, "", "Menu"},
      {93, "", "Here you see your goal and the money you have made so far."},
      {94, "", "The coffee is ready! Click the machine to pour a cup."},
      {95, "", "Give the coffee to a table: the guests cheer up at once."},
      {97, "", "The battery is full! Click it to use it."},
      {98, "", "While the battery runs, every burner stays lit."},
      {99, "", "Clear lines to charge the battery. When it is full, click it."},
      {107, "", "A bomb! Click it to clear everything around it."},
      {108, "", "A bonus coin! Click it before it disappears."},
      {109, "", "Turn a dish with the right mouse button or the wheel."},
      {111, "", "A lightning vegetable clears its whole row or column."},
      {112, "", "Time is up! Serve the guests who are still waiting."},
      {119, "", "Fit all the dishes onto the lit burners."},
      {120, "", "Stuck? The hint button shows where something is hidden."},
      {122, "", "Rosie"},
      {123, "", "Marco"},
      {124, "", "Yuki"},
      {125, "", "Pierre"},
      {126, "", "Ada"},
      {127, "", "Olaf"},
      {128, "", "Lena"},
      {129, "", "Omar"},
      {130, "", "Ines"},
      {131, "", "Bob"},
      {134, "", "Save"},
      {0, "Inlay_Skip", "Skip"},
      // Said over the first table, beside its number plate: what the number counts.
      {0, "Money", "Guests pay once served in full; happy guests tip more. A paid table gets the next number."},
      {0, "SideMolnia", "Four in a row makes a lightning vegetable."},
      // Shown at the first dish put down; it waits for a click on that dish.
      {0, "hint_inlay_take_tobrel", "Click the dish you placed to take it back off the stove."},
      // The shop tips end only when their shop is clicked: each says so.
      {0, "dish_shop", "A new recipe is for sale! Click the new dish to buy it: guests pay more for new dishes."},
      {0, "decor_shop", "Make your restaurant prettier: guests stay longer and tip more. Click Decor."},
      {0, "plate_shop", "A bigger stove gives you more room to cook. Click Plates to buy one."},
      {0, "coffee_shop", "Upgrade the coffee machine to cheer your guests up faster."},
      {0, "akkum_shop", "Upgrade the battery to keep the burners lit longer."},
  };
}

}  // namespace datagen::game
