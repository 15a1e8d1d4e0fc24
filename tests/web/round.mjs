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

// The same round as a script of the desktop's headless driver, ending in a screenshot.
export function desktopScript(screenshot) {
  return [
    'wait 1',
    `tap ${kTile}`,
    'wait 2',
    `tap ${kPopup}/Cancel`,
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
