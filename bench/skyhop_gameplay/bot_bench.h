#pragma once
// The bot as proof of fair levels, printed after the level benchmarks:
//   every authored level played by the bot through the real executable with seeds 1 to 10,
//   four runs at a time, as a table of wins per level with the total (goal: at least 297 of
//   300); the wins are also written to bot_wins.json in the build folder, where the level
//   checker's chart (level_check --chart) reads them;
//   ten minutes of the endless course with the bot: the height reached (goal: at least 300
//   rows) and the resident memory after the first and the tenth minute (goal: flat).

void RunBotBenchmarks();
