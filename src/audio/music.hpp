#pragma once
// Music routines: the volumes applied every frame, the menu track, and the
// game track that starts, stops and steps up in tempo with the waves.
namespace cl {

class Game;

void apply_volumes(Game& g);
void start_menu_track(Game& g);
void music_start(Game& g);
void music_stop(Game& g);
// Run by the spawner at every wave advance with its wave size bl.
void musicspeed(Game& g, double bl);

}  // namespace cl
