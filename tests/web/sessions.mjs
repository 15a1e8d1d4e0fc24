// The scripted sessions the browser suite plays in the page and on the desktop's headless driver,
// most important first. Each is a script of the driver's language; its dumps are compared.
// A feature added later gets its session here.
const L = 'MainView/BG/Safe Box';
const T = 'GameView/BG/Safe Box';
// Popups over the table are dimmers named "BG" after the table's own.
const P = 'GameView/BG#1/Popup';
const O = 'GameView/Options/Popup';

// The first table opened from the lobby, the bonus that is due at a first start left for later.
// Seeded first: the table shows the next round's commitment, which comes from the seeds.
const openTable = [
  'seed 1', 'wait 1', `tap ${L}/ScrollView/GameListPanel/Game0`, 'wait 2', `tap ${P}/Cancel`,
  'wait 1',
];
const hands = (choice) => [`tap ${T}/HandButton`, 'wait 1', `tap ${P}/${choice}`, 'wait 1'];
// A seeded deal, two cards held, the draw; a dump after the deal and after the draw.
const round = (seed, drawWait = 4) => [
  `seed ${seed}`, `tap ${T}/DealButton`, 'wait 3', 'dump GameView',
  `tap ${T}/Cards0 Panel/Card1`, `tap ${T}/Cards0 Panel/Card2`, `tap ${T}/DealButton`,
  `wait ${drawWait}`, 'dump GameView',
];
const options = [`tap ${T}/Option`, 'wait 1'];

export const sessions = [
  {
    name: 'TRAINER at a table: HINT, MISTAKE and TRAINER STATS',
    // What the page must have shown on the way, whatever the desktop shows.
    shows: ['"text":"BEST HOLD  EV ', '"text":"MISTAKE  BEST: ', 'DRAW AGAIN TO KEEP YOURS"',
      '"text":"CREDITS LOST"', '"name":"BestGlow"', '"name":"Mistake1"',
      '"text":"MISTAKES 1-1 OF 1"', '"text":"YOUR HOLD  EV ', '"name":"Best4"'],
    script: [
      ...openTable, ...options, `tap ${O}/Trainer/TrainerButton`, 'wait 1', 'dump GameView/Options',
      `tap ${O}/Close`, 'wait 10',
      'seed 7', `tap ${T}/DealButton`, 'wait 3', 'hint', `tap ${T}/HintButton`, 'wait 1',
      'dump GameView',
      // Holds changed away from the best: DRAW shows the MISTAKE and waits; DRAW again goes on.
      `tap ${T}/Cards0 Panel/Card1`, `tap ${T}/Cards0 Panel/Card3`, `tap ${T}/DealButton`,
      'wait 1', 'dump GameView', `tap ${T}/DealButton`, 'wait 4', 'dump GameView',
      ...options, `tap ${O}/TrainerStats`, 'wait 1', 'dump GameView',
      // The review lists that round's mistake and opens it.
      'tap GameView/TrainerStats/Popup/Review', 'wait 1', 'dump GameView',
      // One page: its arrow takes no tap.
      'tap GameView/TrainerReview/Popup/NextPage', 'wait 1', 'dump GameView/TrainerReview',
      'tap GameView/TrainerReview/Popup/Mistake1', 'wait 1', 'dump GameView',
    ],
  },
  { name: 'a table at 10 hands', script: [...openTable, ...hands('Hand3'), ...round(7)] },
  { name: 'a table at 3 hands', script: [...openTable, ...hands('Hand0'), ...round(3)] },
  { name: 'a table at 50 hands', script: [...openTable, ...hands('Hand5'), ...round(5, 9)] },
  {
    name: 'the double-up lost, then won',
    script: [
      ...openTable, ...round(1, 5),
      'seed 11', `tap ${T}/DoubleButton`, 'wait 3', 'dump GameView',
      `tap ${T}/Cards0 Panel/Card2`, 'wait 4', 'dump GameView',
      ...round(1, 5), 'seed 12', `tap ${T}/DoubleButton`, 'wait 3',
      `tap ${T}/Cards0 Panel/Card2`, 'wait 4', 'dump GameView',
    ],
  },
  {
    name: 'the options and each switch',
    script: [
      ...openTable, ...options, 'dump GameView/Options',
      ...['Sound/SoundButton', 'Ambient/AmbientButton', 'AutoHold/AutoHoldButton',
          'FourColour/FourColourButton', 'Speed/SpeedButton', 'Speed/SpeedButton']
        .flatMap((b) => [`tap ${O}/${b}`, 'wait 1', 'dump GameView/Options']),
      `tap ${O}/Close`, 'wait 1', 'seed 2', `tap ${T}/DealButton`, 'wait 3', 'dump GameView',
      `tap ${T}/DealButton`, 'wait 4',
      ...options, `tap ${O}/BetMax`, 'wait 4', 'dump GameView',
    ],
  },
  {
    name: 'the HISTORY screen after two rounds',
    shows: ['"text":"ROUND 1 OF THE LAST 2"', '"text":"HAND 2 OF ', '"text":"CASH THROUGH THE SESSION"'],
    script: [
      ...openTable, ...round(4), ...round(6), ...options, `tap ${O}/History`, 'wait 1',
      'dump GameView', 'tap GameView/History/Popup/Previous', 'wait 1', 'dump GameView',
      // The round's further hands, and the arrow at the last one.
      'tap GameView/History/Popup/NextHand', 'wait 1', 'dump GameView/History',
      'tap GameView/History/Popup/NextHand', 'tap GameView/History/Popup/NextHand', 'wait 1',
      'dump GameView/History',
    ],
  },
  {
    name: 'both pickers',
    script: [
      ...openTable, `tap ${T}/HandButton`, 'wait 1', 'dump GameView', `tap ${P}/Close`, 'wait 1',
      `tap ${T}/DenomButton`, 'wait 1', 'dump GameView', `tap ${P}/Denom2`, 'wait 1',
      'dump GameView',
    ],
  },
  {
    name: 'the lobby scrolled to its end',
    script: [
      'wait 1',
      ...Array.from({ length: 4 }, () => [
        `drag ${L}/ScrollView/GameListPanel/Game6 > ${L}/ScrollView/GameListPanel/Game0`,
        'wait 1']).flat(),
      'wait 2', 'dump MainView',
    ],
  },
  {
    name: 'the coin screen and its bonus',
    script: [
      'wait 1', `tap ${L}/Plus`, 'wait 1', 'dump ShopView', 'tap ShopView/Popup/BonusCoin', 'wait 2',
      'dump ShopView', 'wait 3', 'dump',
    ],
  },
  {
    name: 'the bonus from the lobby',
    script: ['wait 1', `tap ${L}/Bonus`, 'wait 1', 'dump MainView', 'wait 3', 'dump'],
  },
  {
    name: 'the rewarded video',
    script: [
      'wait 1', `tap ${L}/Plus`, 'wait 1', 'tap ShopView/Popup/FreeCoin', 'wait 2', 'dump AdOverlay',
      'wait 30', 'dump',
    ],
  },
  {
    name: 'the interstitial on the way back to the lobby',
    script: [
      ...openTable, ...round(3), `tap ${T}/Lobby`, 'wait 1', 'dump AdOverlay', 'wait 6', 'dump',
    ],
  },
  {
    name: 'the consent form, then the lobby',
    env: { CARDWRIGHT_ADS_CONSENT_REQUIRED: '1' },
    script: [
      'wait 2', 'dump AdOverlay', 'tap AdOverlay/ConsentForm/Card/Consent', 'wait 2', 'dump',
    ],
  },
];
