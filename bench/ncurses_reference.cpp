// ncurses_reference — Verdant's title and menu screen drawn the ordinary way,
// with ncurses, as a yardstick for the bytes and the start-up time of
// Verdant's own terminal code (bench/report runs both in a pseudo-terminal).
//
// It draws the same picture: the blue screen, the black title box and the red
// menu box with their ▓ shadows, the eight numbered item lines and the
// highlight bar on item 1. Down and Up move the bar as Verdant's menu does
// (wrapping at the ends); "8" ends the program. It draws nothing else.
#include <curses.h>

#include <clocale>
#include <string>

namespace {

// The PC colours the screen uses, as curses colours. Bright white is colour
// 15 where the terminal has 16 colours, else white in bold.
constexpr short kBlack = COLOR_BLACK;
constexpr short kBlue = COLOR_BLUE;
constexpr short kRed = COLOR_RED;
constexpr short kWhite = COLOR_WHITE;
constexpr short kBrightOffset = 8;

enum Pair : short { kScreenPair = 1, kTitlePair, kMenuPair, kBarPair };

const std::string kFullBlock = "\u2588";  // █
const std::string kUpperHalf = "\u2580";  // ▀
const std::string kLowerHalf = "\u2584";  // ▄
const std::string kDarkShade = "\u2593";  // ▓

constexpr int kBoxColumn = 16;
constexpr int kShadowColumn = 18;
constexpr int kBoxInside = 45;
constexpr int kFirstItemRow = 11;
constexpr int kItemColumn = 25;
constexpr char kQuitKey = '8';

const char* const kItems[] = {"Search by Name",
                              "Search by Uses",
                              "Search by Light/Color/Season",
                              "Search by Height",
                              "Cultural Information by Name",
                              "List Flowers",
                              "Add Your Own Flower Data",
                              "Quit to DOS"};
constexpr int kItemCount = static_cast<int>(std::size(kItems));

std::string Run(const std::string& glyph, int n) {
  std::string run;
  for (int i = 0; i < n; ++i) run += glyph;
  return run;
}

std::string BoxLine(const std::string& inside) {
  return kFullBlock + inside + kFullBlock + Run(kDarkShade, 2);
}

std::string Framed(int before, const std::string& text, int after) {
  return BoxLine(std::string(before, ' ') + text + std::string(after, ' '));
}

struct Piece {
  int row;  // 1-based, as on Verdant's screen
  int column;
  Pair pair;
  std::string text;
};

// Every pair but the bar's writes in bright white.
attr_t Attributes(Pair pair) {
  const bool bold_for_bright = COLORS < 16 && pair != kBarPair;
  return COLOR_PAIR(pair) | (bold_for_bright ? A_BOLD : A_NORMAL);
}

void Put(const Piece& piece) {
  attrset(Attributes(piece.pair));
  mvaddstr(piece.row - 1, piece.column - 1, piece.text.c_str());
}

void DrawBoxes() {
  const std::string bottom_edge = BoxLine(Run(kLowerHalf, kBoxInside));
  const std::string bottom_shadow = Run(kDarkShade, kBoxInside + 2);
  const Piece pieces[] = {
      {2, kBoxColumn, kTitlePair, kFullBlock + Run(kUpperHalf, kBoxInside) + kFullBlock},
      {3, kBoxColumn, kTitlePair, Framed(8, "Shareware Version Bulbs Only", 9)},
      {4, kBoxColumn, kTitlePair, Framed(19, "VERDANT", 19)},
      {3, 23, kTitlePair, "*"},
      {3, 54, kTitlePair, "*"},
      {5, kBoxColumn, kTitlePair, Framed(17, "by HORTIVEX", 17)},
      {6, kBoxColumn, kTitlePair, bottom_edge},
      {7, kShadowColumn, kTitlePair, bottom_shadow},
      {9, kBoxColumn, kMenuPair,
       kFullBlock + Run(kUpperHalf, 19) + " Menu " + Run(kUpperHalf, 20) + kFullBlock},
      {23, kBoxColumn, kMenuPair, bottom_edge},
      {24, kShadowColumn, kMenuPair, bottom_shadow},
  };
  for (const Piece& piece : pieces) Put(piece);
  for (int row = 10; row <= 22; ++row) Put({row, kBoxColumn, kMenuPair, Framed(kBoxInside, "", 0)});
}

void DrawItems(int highlighted) {
  for (int index = 0; index < kItemCount; ++index) {
    const std::string line = std::to_string(index + 1) + "  " + kItems[index];
    Put({kFirstItemRow + index, kItemColumn, index == highlighted ? kBarPair : kMenuPair, line});
  }
}

void SetUpColours() {
  start_color();
  const short bright_white = COLORS >= 16 ? kWhite + kBrightOffset : kWhite;
  init_pair(kScreenPair, bright_white, kBlue);
  init_pair(kTitlePair, bright_white, kBlack);
  init_pair(kMenuPair, bright_white, kRed);
  init_pair(kBarPair, kRed, kWhite);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  SetUpColours();
  bkgdset(COLOR_PAIR(kScreenPair));
  erase();
  DrawBoxes();
  int highlighted = 0;
  DrawItems(highlighted);
  refresh();
  for (int key = getch(); key != kQuitKey && key != ERR; key = getch()) {
    if (key == KEY_DOWN) highlighted = (highlighted + 1) % kItemCount;
    if (key == KEY_UP) highlighted = (highlighted + kItemCount - 1) % kItemCount;
    DrawItems(highlighted);
    refresh();
  }
  endwin();
  return 0;
}
