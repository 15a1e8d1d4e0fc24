/*
 * Holds the constant pay tables and names of the game variants and answers lookups on them. Each
 * table is a fixed array of rows, kVariants ties it to a name and the wild card settings, and
 * Variant picks the entry with the GAME value as index. LoadVariant copies an entry into the
 * parallel vectors of VariantFields, and RowPay reads a pay back by row index, so a row number
 * must mean the same row in all three vectors.
 */
#include "rules/variants.hpp"

#include <cctype>

namespace cw::rules {
namespace {

// Rows top first: hand type, pay per credit, pay at the maximum bet. Only the royal flushes and
// the four deuces with joker pay a bonus at the maximum bet; every other row is 5 x unit.
constexpr PayRow kJacksOrBetter[] = {{7, 250, 4000}, {14, 50, 250}, {34, 25, 125},
                                     {35, 8, 40},    {36, 6, 30},   {37, 4, 20},
                                     {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kTensOrBetter[] = {{7, 250, 4000}, {14, 50, 250}, {34, 20, 100},
                                    {35, 6, 30},    {36, 5, 25},   {37, 4, 20},
                                    {38, 3, 15},    {39, 2, 10},   {42, 1, 5}};
constexpr PayRow kBonusPoker[] = {{7, 250, 4000}, {14, 55, 275}, {17, 80, 400}, {32, 40, 200},
                                  {33, 25, 125},  {35, 7, 35},   {36, 5, 25},   {37, 4, 20},
                                  {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kDeucesWild[] = {{0, 250, 4000}, {3, 200, 1000}, {8, 25, 125}, {13, 15, 75},
                                  {14, 9, 45},    {34, 5, 25},    {35, 3, 15},  {36, 2, 10},
                                  {37, 2, 10},    {38, 1, 5}};
// Types 17, 32 and 33 pay twice their kBonusPoker rates, while type 39 drops from 2 per credit to
// 1.
constexpr PayRow kDoubleBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 160, 800}, {32, 80, 400}, {33, 50, 250}, {35, 9, 45},
    {36, 6, 30},    {37, 5, 25},   {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
constexpr PayRow kAcesNFaces[] = {{7, 250, 4000}, {14, 50, 250}, {17, 80, 400}, {18, 40, 200},
                                  {19, 25, 125},  {35, 8, 40},   {36, 5, 25},   {37, 4, 20},
                                  {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
// Type numbers need not ascend: 13 stands before 9 here and after it in kDoubleJokerPoker,
// following the pays.
constexpr PayRow kJokerPoker[] = {{0, 250, 4000}, {13, 200, 1000}, {9, 100, 500}, {14, 50, 250},
                                  {34, 17, 85},   {35, 7, 35},     {36, 5, 25},   {37, 3, 15},
                                  {38, 2, 10},    {39, 1, 5},      {40, 1, 5}};
constexpr PayRow kBonusPokerDeluxe[] = {{7, 250, 4000}, {14, 50, 250}, {34, 80, 400},
                                        {35, 9, 45},    {36, 6, 30},   {37, 4, 20},
                                        {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
constexpr PayRow kDoubleDeucesWild[] = {{0, 250, 4000}, {3, 400, 2000}, {8, 25, 125}, {13, 15, 75},
                                        {14, 9, 45},    {34, 4, 20},    {35, 3, 15},  {36, 2, 10},
                                        {37, 2, 10},    {38, 1, 5}};
constexpr PayRow kBonusDrawPoker[] = {{7, 250, 4000}, {14, 50, 250}, {17, 80, 400}, {32, 40, 200},
                                      {33, 25, 125},  {35, 8, 40},   {36, 5, 25},   {37, 4, 20},
                                      {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kAllAmerican[] = {{7, 800, 4000}, {14, 200, 1000}, {34, 30, 150},
                                   {35, 8, 40},    {36, 8, 40},     {37, 8, 40},
                                   {38, 3, 15},    {39, 1, 5},      {41, 1, 5}};
constexpr PayRow kTripleBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 240, 1200}, {32, 120, 600}, {33, 75, 375}, {35, 9, 45},
    {36, 7, 35},    {37, 4, 20},   {38, 3, 15},     {39, 1, 5},     {41, 1, 5}};
constexpr PayRow kDoubleJokerPoker[] = {{0, 250, 4000}, {9, 100, 500}, {13, 50, 250}, {14, 25, 125},
                                        {34, 10, 50},   {35, 8, 40},   {36, 6, 30},   {37, 4, 20},
                                        {38, 1, 5},     {39, 1, 5}};
constexpr PayRow kWhiteHotAces[] = {{7, 250, 4000}, {14, 50, 250}, {17, 240, 1200}, {32, 120, 600},
                                    {33, 50, 250},  {35, 7, 35},   {36, 5, 25},     {37, 4, 20},
                                    {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
constexpr PayRow kUltraBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 400, 2000}, {32, 160, 800}, {33, 50, 250}, {35, 9, 45},
    {36, 5, 25},    {37, 4, 20},   {38, 2, 10},     {39, 1, 5},     {41, 1, 5}};
constexpr PayRow kTwoWaysRoyal[] = {{5, 250, 4000}, {6, 250, 4000}, {14, 50, 250}, {34, 40, 200},
                                    {35, 6, 30},    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},
                                    {39, 2, 10},    {41, 1, 5}};
// Rows are not sorted by pay either: type 1 pays 400 per credit below a row that pays 250, and
// type 8 at 25 follows type 12 at 20.
constexpr PayRow kDeucesWildBonusPoker[] = {
    {0, 250, 4000}, {1, 400, 2000}, {3, 200, 1000}, {10, 80, 400}, {11, 40, 200},
    {12, 20, 100},  {8, 25, 125},   {14, 9, 45},    {34, 4, 20},   {35, 4, 20},
    {36, 3, 15},    {37, 1, 5},     {38, 1, 5}};
constexpr PayRow kDoubleAcesNFaces[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 160, 800}, {18, 80, 400}, {19, 50, 250}, {35, 9, 45},
    {36, 7, 35},    {37, 5, 25},   {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
// The second row is the largest at the maximum bet: 10000 is 20 x its unit of 500, where the top
// row's 4000 is 16 x 250.
constexpr PayRow kDeucesNJokerPoker[] = {{0, 250, 4000}, {2, 500, 10000}, {3, 25, 125}, {8, 12, 60},
                                         {13, 9, 45},    {14, 6, 30},     {34, 3, 15},  {35, 3, 15},
                                         {36, 3, 15},    {37, 2, 10},     {38, 1, 5}};
// Compared with kDoubleAcesNFaces, only the rows for types 15 and 16 are added; the shared rows
// pay the same.
constexpr PayRow kDoubleDoubleAcesNFaces[] = {
    {7, 250, 4000}, {14, 50, 250}, {15, 400, 2000}, {16, 160, 800}, {17, 160, 800},
    {18, 80, 400},  {19, 50, 250}, {35, 9, 45},     {36, 7, 35},    {37, 5, 25},
    {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
constexpr PayRow kAceNDeucePoker[] = {{7, 800, 4000}, {14, 50, 250}, {17, 160, 800}, {25, 160, 800},
                                      {28, 80, 400},  {35, 6, 30},   {36, 5, 25},    {37, 4, 20},
                                      {38, 3, 15},    {39, 1, 5},    {41, 1, 5}};
// Rows of equal pay stand together, so the types run 23, 26, 24, 27: the first two at 400 per
// credit, the next two at 160.
constexpr PayRow kAceNDeuceBonusPoker[] = {
    {7, 800, 4000}, {14, 50, 250}, {23, 400, 2000}, {26, 400, 2000}, {24, 160, 800},
    {27, 160, 800}, {29, 80, 400}, {30, 50, 250},   {35, 7, 35},     {36, 5, 25},
    {37, 4, 20},    {38, 3, 15},   {39, 1, 5},      {41, 1, 5}};

// Indexed by GAME, so the entries must keep the order of the enumeration; a swapped pair would
// give each game the other's name and pays. The third field is a number, 0 to 2, not a flag. The
// spans refer to the arrays above, which live as long as the program.
constexpr std::array<VariantInfo, GAMES> kVariants{{
    {"jacks_or_better", false, 0, kJacksOrBetter},
    {"tens_or_better", false, 0, kTensOrBetter},
    {"bonus_poker", false, 0, kBonusPoker},
    {"deuces_wild", true, 0, kDeucesWild},
    {"double_bonus_poker", false, 0, kDoubleBonusPoker},
    {"aces_n_faces", false, 0, kAcesNFaces},
    {"joker_poker", false, 1, kJokerPoker},
    {"bonus_poker_deluxe", false, 0, kBonusPokerDeluxe},
    {"double_deuces_wild", true, 0, kDoubleDeucesWild},
    {"bonus_draw_poker", false, 0, kBonusDrawPoker},
    {"all_american", false, 0, kAllAmerican},
    {"triple_bonus_poker", false, 0, kTripleBonusPoker},
    {"double_joker_poker", false, 2, kDoubleJokerPoker},
    {"white_hot_aces", false, 0, kWhiteHotAces},
    {"ultra_bonus_poker", false, 0, kUltraBonusPoker},
    {"two_ways_royal", false, 0, kTwoWaysRoyal},
    {"deuces_wild_bonus_poker", true, 0, kDeucesWildBonusPoker},
    {"double_aces_n_faces", false, 0, kDoubleAcesNFaces},
    {"deuces_n_joker_poker", true, 1, kDeucesNJokerPoker},
    {"double_double_aces_n_faces", false, 0, kDoubleDoubleAcesNFaces},
    {"ace_n_deuce_poker", false, 0, kAceNDeucePoker},
    {"ace_n_deuce_bonus_poker", false, 0, kAceNDeuceBonusPoker},
}};

// The search resumes after the inserted text, so a replacement is never searched again. `from`
// must not be empty, since an empty string is found at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

const VariantInfo& Variant(GAME game) {
  return kVariants[static_cast<std::size_t>(game)];
}

std::string_view GameName(GAME game) {
  return Variant(game).name;
}

// The match is exact and case-sensitive, so "Jacks_or_better" finds nothing; a name from GameName
// leads back to its own GAME.
std::optional<GAME> FindGame(std::string_view name) {
  for (int g = 0; g < GAMES; ++g) {
    if (kVariants[static_cast<std::size_t>(g)].name == name) return static_cast<GAME>(g);
  }
  return std::nullopt;
}

std::string Title(GAME game) {
  std::string title(GameName(game));
  // Underscores go first, because the next two patterns contain spaces, and upper case comes last,
  // because the patterns are lower case: double_double_aces_n_faces becomes D'BLE DOUBLE ACES &
  // FACES.
  ReplaceAll(title, "_", " ");
  ReplaceAll(title, " n ", " & ");
  ReplaceAll(title, "double double", "d'ble double");
  // toupper is undefined for negative values other than EOF, so the char goes through unsigned
  // char.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return title;
}

VariantFields LoadVariant(GAME game) {
  const VariantInfo& info = Variant(game);
  VariantFields fields;
  fields.isDeuce = info.isDeuce;
  fields.isJoker = info.isJoker;
  // One push to each vector per row keeps the three the same length, so index 1 for
  // jacks_or_better gives type 14, unit 50 and full 250.
  for (const PayRow& row : info.rows) {
    fields.reward_type.push_back(row.type);
    fields.reward_unit.push_back(row.unit);
    fields.reward_full.push_back(row.full);
  }
  return fields;
}

long long RowPay(std::span<const int> reward_unit, std::span<const int> reward_full, int row,
                 int bet) {
  const auto r = static_cast<std::size_t>(row);
  // On the top row of jacks_or_better a bet of 4 pays 4 x 250 = 1000, while a bet of 5 pays 4000,
  // not 1250. A bet above MAXBET also gets just the full pay.
  if (bet >= MAXBET) return reward_full[r];
  return static_cast<long long>(bet) * reward_unit[r];
}

long long RowPay(const VariantFields& variant, int row, int bet) {
  return RowPay(variant.reward_unit, variant.reward_full, row, bet);
}

}  // namespace cw::rules
