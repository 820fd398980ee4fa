// Words of the screens: the numbered texts the dialogs and windows show, the
// markers of shops, trophies and mini-games, and every marker the scenes of this
// area name. Plain ASCII English. Money is written "$N" throughout, the game
// putting the sign (text 61) before the amount and a blank between a label and
// the money; the labels themselves end in their colon.
#include "../Datagen.h"

namespace datagen {

namespace {

const LanguageText kNumbered[] = {
    {0, "", "Select"},
    {1, "", "Rename"},
    {2, "", "Delete"},
    {3, "", "New player"},
    {4, "", "Loading..."},
    {5, "", "Click here to start cooking!"},
    {6, "", "Rename player"},
    {7, "", "Please enter your name:"},
    {8, "", "Name taken"},
    {9, "", "A player with this name already exists. Please choose another name."},
    {10, "", "OK"},
    {11, "", "Cancel"},
    {12, "", "The last player cannot be deleted."},
    {13, "", "Delete player"},
    {14, "", "Yes"},
    {15, "", "No"},
    {16, "", "Too many players"},
    {17, "", "There is no room for another player. Please delete one first."},
    {18, "", "New player"},
    {19, "", "Name taken"},
    {20, "", "Welcome"},
    {21, "", "Not you? Change player"},
    {22, "", "Options"},
    {23, "", "Players"},
    {24, "", "High scores"},
    {25, "", "Reset"},
    {26, "", "Music volume"},
    {27, "", "Sound volume"},
    {28, "", "3-D acceleration"},
    {29, "", "Full screen"},
    {30, "", "Show tips"},
    {31, "", "3-D not available"},
    {32, "", "3-D not recommended"},
    {33, "", "Your graphics card does not support 3-D acceleration."},
    {34, "", "3-D acceleration may be slow or unstable on this graphics card."},
    {35, "", "Full screen only"},
    {36, "", "Your display cannot show the game in a window, so it runs in full screen."},
    {37, "", "Would you like to continue where you left off?"},
    {38, "", "Start again"},
    {39, "", "Continue"},
    {40, "", "Main menu"},
    {41, "", "How to play"},
    {42, "", "Restart level"},
    {43, "", "Enter your name for the high score table:"},
    {44, "", "Return to the main menu?"},
    {47, "", "Congratulations! Your score is"},
    {48, "", "Try again"},
    {49, "", "Quit"},
    {50, "", "Close"},
    {52, "", "Earned"},
    {53, "", "Play"},
    {57, "", "Coffee sweetness"},
    {58, "", "Coffee speed"},
    {59, "", "Buy"},
    {60, "", "Purse:"},  // the coins the player keeps between days, beside the coin picture
    {61, "", "$"},
    {62, "", "Sweetness:"},
    {63, "", "Matches per cup:"},  // coffee speed: the matches that fill one cup, fewer is faster
    {64, "", "Price:"},
    {65, "", "Coffee machine"},
    {66, "", "Battery"},
    {67, "", "Battery charge"},
    {68, "", "Battery work time"},
    {69, "", "Charges needed:"},
    {70, "", "Work time:"},
    {73, "", "Menu"},
    {74, "", "Goal:"},
    {75, "", "Expert:"},
    {76, "", "Level"},
    {77, "", "Closing time!"},  // titles both the won and the lost level's window
    {78, "", "Well done! Your guests went home happy and full."},
    {79, "", "Tables served:"},
    {80, "", "Tables lost:"},
    // The result's count of the level's bonus coins (those clicked on the stove and
    // the level's end bonus), and a level's best on the map and in the replay.
    {81, "", "Coins won:"},  // every coin of the day: the day's prize, coins clicked and extra coins
    {82, "", "Purse:"},
    {83, "", "Continue"},
    {84, "", "Oh no! The day is over and the goal was not reached."},
    // The failed day's advice, true on every level (the shops open only from
    // the fourth) and whether tables were lost or every one was served: what
    // earns more is quicker service and guests kept happy, whose hearts left
    // each add to the tip.
    {85, "", "Serve quicker to feed more guests a day."},
    {86, "", "Every heart a guest keeps adds to the tip."},
    {92, "", "Paused"},
    {96, "", "Buy"},
    {100, "", "Plates"},
    {101, "", "Stove size"},
    {102, "", "Page"},
    {103, "", "of"},
    {104, "", "Next"},
    {105, "", "Back"},
    {106, "", "Level"},
    {113, "", "Next level:"},
    {114, "", "Tips:"},  // the result window's service-money line: the tips the tables left
    {115, "", "Reset the high scores?"},
    {118, "", "Back to map"},
    {121, "", "x"},
    {122, "", "Ada"},
    {123, "", "Basil"},
    {124, "", "Clementine"},
    {125, "", "Dorian"},
    {126, "", "Esme"},
    {127, "", "Felix"},
    {128, "", "Ginger"},
    {129, "", "Hugo"},
    {130, "", "Ivy"},
    {131, "", "Juniper"},
    {132, "", "Chef"},
    {133, "", "About this dish"},
    {135, "", "Play the level again to beat your score."},
    {136, "", "Money:"},
    {137, "", "Bills:"},  // the result window's money less the tips: what the dishes were billed
};

const std::pair<const char*, const char*> kMarkers[] = {
    // Map, replay, flow.
    {"Inlay_Skip", "Skip"},
    {"Minigame_Inlay", "Mini-game: fill the stove!"},
    {"Minigame_PixelHunt", "Mini-game: find the hidden things!"},
    {"Create", "Credits"},
    {"Marker_trophy_room", "Trophy room"},
    // Result windows.
    // The coins added at the level's end (expert money, time left), not the
    // bonus coins the player clicked: those count on the line above.
    {"bonus_coin", "Extra coins"},
    {"marker_Inlay_level_complete", "You filled the whole stove. Splendid!"},
    {"marker_PH_level_complete", "You found everything. Sharp eyes!"},
    {"marker_level_complete_some_lost", "Goal reached! Some guests left hungry, but the day paid off."},
    // A hunt's guests leave once they have every thing they asked for.
    {"marker_PH_found", "Guests served:"},
    // A replay's result counts the day's coins, yet pays only what beats the
    // level's best coins: these say so where the day's explanation stands. The
    // best is counted in coins, not money, and the words say coins.
    {"marker_replay_best_stands", "No more coins than your best here, so this day's coins are not paid."},
    {"marker_replay_new_best", "More coins than your best here! Only the coins above it go to your purse."},
    // The stove.
    {"marker_table_lost", "Left hungry!"},
    {"Level_Purpose", "Goal"},
    // Mini-game intro.
    {"PH_title", "Find the hidden things"},
    {"PH_lable", "Look closely at the picture and click every thing on the list before the time runs out."},
    {"PH_title63", "A very special search"},
    {"PH_lable63", "The guests left their belongings all over the room. Find them all and return them!"},
    {"Inlay_title", "Fill the stove"},
    // The intro's window is a fixed size with its button far below the text: the
    // words say all a first stove needs.
    {"Inlay_lable",
     "Each table's dishes wait in a bubble. Take a dish, turn it with the right mouse button or the wheel, and "
     "place it on the lit burners so that the dishes fit together. Fill every lit burner to serve the table. "
     "Stuck? Skip moves on once it is ready."},
    // Equipment shop.
    {"Plate_Upgrade1_description", "Stove:"},
    {"Plate_Upgrade2", "Cooking speed"},
    {"Plate_Upgrade2_description", "Faster cooking:"},
    {"Dish_Cost", "Recipe price:"},
    {"Dish_MenuPrice", "Menu price:"},
    // Decor shop.
    {"Table_decor", "New tables"},
    {"Exotic_decor", "Decoration"},
    {"Art_decor", "Music"},
    {"Tip_Decor", "Tips"},
    {"Heart_Decor", "Mood bonus: "},
    {"Main_Descrabe_decor",
     "Make your restaurant beautiful! Pick new tables, a decoration or some music. Guests tip more in a pretty room."},
    {"Descrabe_decor_table",
     "Smart new tables and chairs for every guest of this restaurant. People who sit in comfort stay happy longer, "
     "and the whole room looks finer at once."},
    {"Descrabe_art_1",
     "A sunny potted palm by the door. Guests feel as if they were on holiday, linger over their plates and leave "
     "bigger tips."},
    {"Descrabe_art_2",
     "An aquarium full of bright fish. Everyone loves to watch them while they wait, and a guest in a good mood "
     "tips better."},
    {"Descrabe_art_3",
     "A tall vase of garden flowers that smells of summer. The room feels fresh and bright, and the guests show "
     "it in their tips."},
    {"Descrabe_art_4",
     "A little bamboo grove in a lacquered pot. It brings good luck to the house, calm to the guests, and good "
     "tips to you."},
    {"Descrabe_art_5",
     "A glittering golden star that makes the palace shine even brighter. Guests dine like royalty and tip like "
     "it too."},
    {"Descrabe_music_1",
     "An old gramophone playing road songs. Guests come in humming and wait for their food more patiently."},
    {"Descrabe_music_2",
     "A sailor's guitar on the wall for sea shanties. Guests arrive in a cheerful mood and keep it longer."},
    {"Descrabe_music_3",
     "A gramophone with garden waltzes for tea time. Every guest arrives in a better mood and waits with a "
     "smile."},
    {"Descrabe_music_4",
     "A lute on the wall for soft songs under the lanterns. The guests arrive relaxed and stay patient longer."},
    {"Descrabe_music_5",
     "A grand music box full of royal waltzes. Guests arrive in the best of moods, fit for a palace."},
    // Trophies.
    {"Marker_cup_5coins", "Coin collector"},
    {"Marker_cup_5coins_text", "Place 5 bonus coins in one level."},
    {"Marker_cup_3000", "Big tipper"},
    {"Marker_cup_3000_text", "Earn 30 extra coins in one level: finish a stove-filling level with time to spare."},
    {"Marker_cup_service_30", "Busy day"},
    {"Marker_cup_service_30_text", "Serve 30 tables in one level."},
    {"Marker_cup_3incredible_caption", "Incredible chef"},
    {"Marker_cup_3incredible_text", "Make 3 incredible placements in one level."},
    {"Marker_cup_all_recept", "Recipe book"},
    {"Marker_cup_all_recept_text", "Buy every recipe of the menu book."},
    {"Marker_cup_cofee", "Coffee master"},
    {"Marker_cup_cofee_text", "Upgrade the coffee machine all the way."},
    {"Marker_cup_light_caption", "Power cook"},
    {"Marker_cup_light_text", "Use the battery 3 times in one level."},
    {"Marker_cup_expert", "True expert"},
    {"Marker_cup_expert_text", "Reach the expert goal in every level."},
    {"Marker_cup_bomb", "Kaboom!"},
    {"Marker_cup_bomb_text", "Explode 15 bombs in one level."},
    {"Marker_cup_inlay", "Perfect fit"},
    {"Marker_cup_inlay_text", "Finish every stage of a stove-filling level."},
    // Scenes of this area.
    {"Game_Complete2", "Your total:"},
    {"Help_map_levels", "This is your map. Each point is a day of work. Click Continue to cook the next one!"},
    {"Help_map_replay", "Finished days can be played again: hold the mouse over a point and click it."},
    {"Story_1_1", "A little diner by the road. Rosie says it is yours now!"},
    {"Story_1_2", "A real kitchen! Let's cook something wonderful."},
    {"Story_1_3", "The first guests are here. Match, cook and serve!"},
    {"Story_2_1", "Word of your cooking reached the seaside."},
    {"Story_2_2", "Fresh fish every morning? I love this place!"},
    {"Story_2_3", "Sailors are hungry guests. Keep the grill busy!"},
    {"Story_3_1", "A bistro among the flower gardens."},
    {"Story_3_2", "Fresh herbs and a view of the roses. Perfect!"},
    {"Story_3_3", "The garden guests love a sweet treat. Serve them quickly!"},
    {"Story_4_1", "In the old town, a house of a hundred lanterns."},
    {"Story_4_2", "Red and gold, and a kitchen full of steam!"},
    {"Story_4_3", "The evening crowd is hungry. Hurry!"},
    {"Story_5_1", "The Grand Palace asks for the best chef in the land."},
    {"Story_5_2", "Crystal, gold and a royal kitchen. Are you ready, chef?"},
    {"Story_5_3", "Tonight the whole court dines here. Cook like a star!"},
    {"How_title_1", "Match three"},
    {"How_text_1",
     "Swap two neighbouring ingredients to make a row of three or more of the same kind. Matched ingredients "
     "light the burners under them."},
    {"How_title_2", "Cook and serve"},
    {"How_text_2",
     "Take the dish a guest ordered from the bubble over the table and place it on lit burners. When it is "
     "cooked, the guest eats and pays. Tables are numbered in the order they come in: a paid table rolls away "
     "and comes back with the next number."},
    {"How_title_3", "Coffee"},
    {"How_text_3",
     "Every match fills the coffee machine. When it is ready, click it, then click a table: the guests cheer up "
     "and wait longer. A machine still full when the day ends pays $50."},
    {"How_title_4", "The battery"},
    {"How_text_4",
     "Collect lightning charges on the stove. A full battery lights every burner for a while: cook fast!"},
    {"How_title_5", "Shops"},
    {"How_text_5",
     "Spend your earnings between levels: new recipes, bigger stoves, better coffee, and decorations that bring "
     "more tips."},
    {"How_title_6", "Trophies and mini-games"},
    {"How_text_6",
     "Win trophies for great days in the kitchen. Now and then a mini-game waits: fill the stove or find the "
     "hidden things."},
};

}  // namespace

std::vector<LanguageText> ScreenTexts() {
  std::vector<LanguageText> texts(std::begin(kNumbered), std::end(kNumbered));
  for (const auto& [marker, text] : kMarkers) texts.push_back({0, marker, text});
  return texts;
}

}  // namespace datagen
