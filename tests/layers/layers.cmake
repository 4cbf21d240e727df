# The layers of src/, from the bottom up: a layer may include only the layers
# listed before it. A layer is a top-level folder of src/, except that
# platform/ is split into its parts (the service interfaces, each backend).
# This list is the one place the order is written: the include graph is
# checked against it (include_graph.cmake), and so are the layer table of
# docs/ARCHITECTURE.md and the layout in README.md (docs_order.cmake).
set(order
  assets
  engine
  platform
  platform/headless
  platform/files
  platform/asset_files
  platform/sdl
  platform/sounds
  platform/sdl_audio
  platform/openal
  platform/audio_backends
  platform/web
  core
  effects
  audio
  text
  gameplay
  screens
  gameover
  control
  runner
  main)
# Layers that may not include each other although they come in this order:
# backends know nothing of the game, and the sound needs nothing of the
# window.
set(apart
  "platform/headless:core" "platform/files:core" "platform/asset_files:core" "platform/sdl:core" "platform/sounds:core"
  "platform/sdl_audio:core" "platform/openal:core" "platform/audio_backends:core" "platform/web:core"
  "platform/asset_files:platform/headless" "platform/sdl:platform/headless" "platform/sounds:platform/headless" "platform/sdl_audio:platform/headless"
  "platform/openal:platform/headless" "platform/sdl_audio:platform/openal"
  "platform/sounds:platform/sdl" "platform/sdl_audio:platform/sdl" "platform/openal:platform/sdl")

