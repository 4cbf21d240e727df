#include "gameover/tally.hpp"

#include <cmath>

#include "audio/music.hpp"
#include "core/legible.hpp"
#include "core/routines.hpp"
#include "core/settings.hpp"
#include "effects/particles.hpp"
#include "effects/shake.hpp"
#include "gameover/glintra.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

struct Band {
  double up_to;  // highest final score of the band
  const char* word;
  SoundId jingle;
};

// Bands 0 to 9 by their upper bound; anything above the last is band 10.
constexpr Band kBands[] = {
    {250, "", snd_rating0},           {750, "Good!", snd_rating1},
    {1250, "Nice!", snd_rating2},     {1750, "Spectacular!", snd_rating3},
    {2250, "Awesome!", snd_rating4},  {3000, "Marvelous!", snd_rating5},
    {4000, "Amazing!", snd_rating6},  {5000, "Fantastic!", snd_rating7},
    {6000, "Superb!", snd_rating8},   {7250, "Unbelievable!", snd_rating9},
};
constexpr Rating kTop{10, "Godlike!", snd_rating10};

// The rating word is drawn a little under the title font's size, so that the
// longest word, turned, keeps clear of the screen's edges.
constexpr double kRatingScale = 0.9;
constexpr double kRatingAngle = 7;

constexpr double kCelebrateFrom = 250;
constexpr int kCelebrationVibration = 150;  // ms
constexpr double kCelebrationShake = 6;
constexpr int kCelebrationDebris = 20;
constexpr double kCelebrationDebrisScale = 0.75;

// The reward button stands below the score.
constexpr double kRewardX = W / 2, kRewardY = H / 2 + 550;

// Delays the tally sets on the controller.
constexpr double kReturnDelay = 0.75 * room_speed;  // controller timer 0: the menu again
constexpr double kBannerAfterTouch = 20;            // controller timer 5
constexpr double kBannerAfterSpace = 2 * room_speed;


std::string whole_number(double v) { return std::to_string(std::llround(v)); }

}  // namespace

Rating rating_of(double score) {
  for (int band = 0; band < int(std::size(kBands)); ++band)
    if (rle(score, kBands[band].up_to)) return {band, kBands[band].word, kBands[band].jingle};
  return kTop;
}

void gamescore(Tally& caller) {
  const Rating r = rating_of(game_of(caller).state.gamescore);
  caller.rating = r.word;
  caller.snd = r.jingle;
}

const char* Tally::prompt(Platform p) {
  switch (p) {
    case Platform::android:
      return "Tap to continue";
    case Platform::desktop:
      return "Press SPACE to continue";
  }
  return "";
}

void Tally::on_create() {
  const double g = st().gamescore;
  x = W / 2;
  y = H / 2;
  cnt = 0.75 * room_speed;
  count = g;
  target_count = 0;
  minval = 10;
  payout_count = 0;
  payout_step = 1000;
  snd_play_cnt = std::floor(g / 100) * 0.25;
  count_snd = -snd_play_cnt;
  pitch = 1;
  pitch_inc = 0.0055;
  transfer = tally_phase::waiting;
  show_rating = 0;
  can_change = 0;
  gamescore(*this);
  // Its jingle is read again now, two seconds at least before the reveal;
  // one of an earlier tally left before its reveal goes.
  for (const SoundId s : kRatingJingles)
    if (s != snd) game().audio.release(s);
  game().audio.prepare(snd);
  set_timer(kStartTimer, cnt);
}

void Tally::on_timer(int n) {
  switch (n) {
    case kStartTimer:
      transfer = tally_phase::counting;
      break;
    case kPromptTimer:
      can_change = 1;
      break;
    case kOfferTimer:
      offer_reward();
      break;
    case kRatingTimer:
      reveal_rating();
      break;
    default:
      break;
  }
}

void Tally::on_step() {
  if (req(transfer, tally_phase::counting)) count_step();
  if (req(transfer, tally_phase::ended)) transfer = tally_phase::done;

  reward_seen_ = false;
  if (Instance* b = world().first(id(Kind::button_reward_tween)); b && !b->frozen()) {
    reward_seen_ = true;
    reward_ghost_.x = b->x;
    reward_ghost_.y = b->y;
    reward_ghost_.xscale = b->xscale;
    reward_ghost_.yscale = b->yscale;
    reward_ghost_.angle = b->angle;
    reward_ghost_.sprite = b->sprite;
    reward_ghost_.mask = b->mask;
  }

  // Play ended elsewhere (a watched video, a left game): the tally goes
  // and so does the game-over state.
  if (req(st().play, 0)) {
    destroy();
    st().gameover = 0;
  }
}

void Tally::count_step() {
  Game& g = game();
  if (rlt(target_count, count)) {
    target_count += minval;
    if (rlt(payout_count, payout_step)) payout_count += minval;
    if (req(payout_count, payout_step)) {
      payout_count = 0;
      g.world.create<Glintra>(W / 2 + W / 3, H / 2 + H / 16, depth::glintra);
      keep_glintras(g);  // on the disk from the frame it is paid
    }
  }

  if (rle(count_snd, target_count) && rgt(target_count, 0)) {
    count_snd = target_count + snd_play_cnt;
    pitch += pitch_inc;
    g.audio.set_sound_pitch(snd_tick, pitch);
    g.audio.play(snd_tick, 0, false);
  }

  if (req(count, std::round(target_count))) {
    transfer = tally_phase::ended;
    keep_score(g);
    if (req(can_change, 0)) {
      set_timer(kRatingTimer, 1.5 * cnt);
      set_timer(kOfferTimer, 2 * cnt);
      set_timer(kPromptTimer, 3 * cnt);
    }
  }
}

void Tally::reveal_rating() {
  Game& g = game();
  show_rating = 1;
  g.audio.play(snd, 0, false);
  g.audio.release(snd);  // goes once it has been heard
  if (!rge(count, kCelebrateFrom)) return;

  g.vibrate_if_on(kCelebrationVibration);
  g.audio.set_sound_pitch(snd_explosion, g.random.range(0.75, 1.25));
  g.audio.play(snd_explosion, 0, false);
  start_shake(g, x, y, kCelebrationShake);

  // Debris of the chosen skin bursts from behind the rating word. Each piece
  // is dressed on its own, so the random skin mixes images.
  const int before = g.world.count(id(Kind::debris));
  spawn_debris(g, W / 2, H / 2 - H / 4, kCelebrationDebris, st().colour, depth + 1, spr_debris,
               kCelebrationDebrisScale);
  int seen = 0;
  g.world.each(id(Kind::debris), [&](Instance& d) {
    if (seen++ >= before) skin(d);
  });
}

void Tally::offer_reward() {
  Game& g = game();
  const GameState& s = st();
  if (req(s.gameover, 1) && s.ads == 1 && req(s.adcount, 2) && g.system.network_connected() &&
      req(s.reward_ad, 0) && !g.world.exists(id(Kind::button_reward_tween)) &&
      g.system.platform() == Platform::android)
    g.world.create_kind(id(Kind::button_reward_tween), kRewardX, kRewardY, depth::controls);
}

bool Tally::over_reward_button(double px, double py) const {
  World& w = world();
  bool over = reward_seen_ && w.mask_contains(reward_ghost_, px, py);
  w.each(id(Kind::button_reward_tween), [&](Instance& b) {
    if (!b.frozen() && w.mask_contains(b, px, py)) over = true;
  });
  return over;
}

void Tally::leave() {
  destroy();
  st().play = 0;
  schedule(game(), ControllerTimer::build_room, kReturnDelay);
}

void Tally::bookkeeping() {
  GameState& s = st();
  if (s.ads == 1 && req(s.adcount, 3)) {
    s.ad = 1;
    s.adcount = 0;
  }
}

void Tally::save_and_music() {
  save_settings(game());
  music_stop(game());
}

void Tally::on_global_release(int, double px, double py) {
  if (!req(can_change, 1)) return;
  const bool lower_half = rge(px, 0) && rle(px, W) && rge(py, H / 2) && rle(py, H);
  if (lower_half && !over_reward_button(px, py)) leave();
  bookkeeping();
  schedule(game(), ControllerTimer::banner, kBannerAfterTouch);
  save_and_music();
}

void Tally::on_key_release(int code) {
  if (code != key::space || game().system.platform() != Platform::desktop || !req(can_change, 1))
    return;
  leave();
  bookkeeping();
  schedule(game(), ControllerTimer::banner, kBannerAfterSpace);
  save_and_music();
}

void Tally::on_draw_gui(DrawList& out) {
  const Colour c = st().colour;
  legible_text(out, fnt_title_small, "GAME SCORE", W / 2, H / 2 - 250, c, 1);
  legible_text(out, fnt_title_big, whole_number(target_count), W / 2, H / 2 + 125, c, 1);
  if (req(show_rating, 1) && !rating.empty())
    legible_text(out, fnt_title_big, rating, W / 2, H / 2 - H / 4, c, 1, kRatingScale, kRatingScale,
                 kRatingAngle);
  if (req(can_change, 1)) {
    const std::string p = prompt(game().system.platform());
    if (!p.empty()) legible_text(out, fnt_score_menu, p, W / 2, H * 7 / 8, c, 1);
  }
}

}  // namespace cl
