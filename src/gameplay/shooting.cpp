#include "gameplay/shooting.hpp"

#include "core/legible.hpp"
#include "core/hardcore.hpp"
#include "core/routines.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"

namespace cl {

// ---- shoot buttons -----------------------------------------------------------

namespace {

constexpr double kShooterScale = 1.5;

// The spacing of the row: the button's own image at its scale, times 1.5.
double shooter_spacing() { return 1.5 * sprite_info(spr_button_shoot).width * kShooterScale; }

}  // namespace

double shooter_x(const Lane& lane) { return W / 2 + lane.slot * shooter_spacing(); }

void ShootButtonBase::setup(const Lane& lane) {
  const GameState& s = game_of(*this).state;
  p = id(Kind::player);
  frame = 0;
  frame_speed = 0;
  tint = clr = lane.colour;
  alpha = 0;
  xscale = yscale = kShooterScale;
  sprite = spr_button_shoot;  // the button's own image sets the spacing
  sw = shooter_spacing();
  // The hit area is the ring the player sees, whatever image the skin puts
  // inside it (a block image at 1.5 would reach far beyond the ring).
  mask = spr_button_circle;
  x = shooter_x(lane);
  y = kShooterY;
  rh = H;
  vspd = 0;
  key1_ = lane.key;
  key2_ = lane.arrow;
  skin(*this);
  if (is_hardcore(s)) sprite = spr_button;
}

void ShootButtonBase::fire() {
  Game& g = game_of(*this);
  if (!g.world.exists(p)) return;
  Bullet& b = g.world.create<Bullet>(W / 2, rh, depth + 1);
  b.x = W / 2;
  b.tint = clr;
  g.audio.play(snd_laser, 0, false);
}

void ShootButtonBase::on_step() {
  Game& g = game_of(*this);
  // Every finger that went down on this button this frame fires once. A
  // mouse press that the button's own press handler fired for already (the
  // input phase runs before this step) is the same click: it does not fire
  // again.
  if (req(g.state.gameover, 0)) {
    for (int d = 0; d < Input::kDevices; ++d) {
      const Input::Device& dev = g.input.device(d);
      if (dev.pressed && pressed_frame_[d] != g.world.frame_number() &&
          g.world.instance_at(dev.x, dev.y) == this)
        fire();
    }
  }
  xscale = yscale = 1.5;
  alpha_buttonsgame(*this);
  gameover(*this, vspd);
}

void ShootButtonBase::on_pointer_press(int device) {
  // The desktop's own mouse press. The polling sees the same click in this
  // frame's step and leaves it alone: one click, one shot.
  const Game& g = game_of(*this);
  if (req(g.state.gameover, 0) && device == 0 && g.system.platform() == Platform::desktop) {
    pressed_frame_[device] = g.world.frame_number();
    fire();
  }
}

void ShootButtonBase::on_key_press(int code) {
  if (req(game_of(*this).state.gameover, 0) && (code == key1_ || code == key2_)) fire();
}

void ShootButtonBase::on_draw(DrawList& out) {
  Game& g = game_of(*this);
  const GameState& s = g.state;
  legible_sprite(out, spr_button_circle, 0, x, y, 1.5, 1.5, 0, s.colour, alpha);
  if (!is_hardcore(s))
    out.sprite(sprite, frame, x, y, 0.75, -0.75, 0, clr, alpha);  // upside down
  else
    out.sprite(sprite, frame, x, y, 1.5, 1.5, 0, clr, alpha);
  colourblind(g, out);
}

// ---- bullets ---------------------------------------------------------------------

void Bullet::on_create() {
  sprite = spr_bullet;
  xscale = 1.35;
  yscale = 1;
  alpha = 1;
  speed = kSpeed;
  direction = 90;
}

void Bullet::on_step() {
  direction = 90;
  x = W / 2;
  alpha -= 0.005;
  if (rlt(alpha, 0)) destroy();
}

void Bullet::on_contact(Instance& other) {
  // Blocks judge their own contacts; the kill zone and the spawner just stop
  // the bullet.
  if (other.kind() == id(Kind::destroyer) || other.kind() == id(Kind::spawner)) destroy();
}

void Bullet::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
  constexpr double kTrail[4] = {0.35, 0.25, 0.15, 0.1};
  for (int k = 1; k <= 4; ++k)
    out.sprite(sprite, frame, x, y + yscale * k, xscale, yscale, angle, tint, kTrail[k - 1]);
}

// ---- the cannon ------------------------------------------------------------------

void Player::on_create() {
  sprite = spr_player;
  alpha = 0;
  frame_speed = 0;
  angle = 90;
  x = W / 2;
  y = H + sprite_height();
}

void Player::on_step() {
  const GameState& s = st();
  if (req(s.play, 0)) {
    if (rlt(alpha, 1)) alpha += 0.04;
    frame_speed = 0;
  } else if (req(s.play, 1)) {
    frame_speed = 10;
  }
}

void Player::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, xscale, 90, st().colour, alpha);
}

}  // namespace cl
