// The seeded round both the page and the desktop's headless driver play: the first table, the
// bonus left for later, 10 hands, a seeded deal, the first two cards held, the draw.
export const kTile = 'MainView/BG/Safe Box/ScrollView/GameListPanel/Game0';
export const kTable = 'GameView/BG/Safe Box';
// Popups over the table are dimmers named "BG" after the table's own.
export const kPopup = 'GameView/BG#1/Popup';
export const kSeed = 7;
export const kHands = 10;
export const kHandChoice = 'Hand3';  // 3, 5, 7, 10, ...
export const kHeld = ['Card1', 'Card2'];

// The bonus time that keeps the bonus prompt away for a while, as the game stores it
// (MM/DD/YYYY HH:MM:SS, UTC).
export function laterBonusTime(hours = 4) {
  const t = new Date(Date.now() + hours * 3600 * 1000);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(t.getUTCMonth() + 1)}/${two(t.getUTCDate())}/${t.getUTCFullYear()} ` +
    `${two(t.getUTCHours())}:${two(t.getUTCMinutes())}:${two(t.getUTCSeconds())}`;
}

// The same round as a script of the desktop's headless driver, ending in a screenshot. The
// driver runs faster than the wall clock, so whether the bonus comes due during it varies; its
// store is given a later bonus time instead (see laterBonusTime), and the page's prompt is
// declined, so both tables look alike.
export function desktopScript(screenshot) {
  return [
    'wait 1',
    `tap ${kTile}`,
    'wait 2',
    `tap ${kTable}/HandButton`,
    'wait 1',
    `tap ${kPopup}/${kHandChoice}`,
    'wait 1',
    `seed ${kSeed}`,
    `tap ${kTable}/DealButton`,
    'wait 3',
    ...kHeld.map((card) => `tap ${kTable}/Cards0 Panel/${card}`),
    `tap ${kTable}/DealButton`,
    'wait 4',
    `screenshot ${screenshot}`,
    'quit',
  ].join('\n') + '\n';
}
