// The four phone and tablet profiles the page is tried on, and what a screen offers a finger
// there: every active button or toggle and every shown text, with their sizes in CSS pixels.
import { dump } from './browser.mjs';

export const kProfiles = [
  { name: 'phone 390x844', width: 390, height: 844, ratio: 3 },
  { name: 'small phone 360x640', width: 360, height: 640, ratio: 2 },
  { name: 'tablet 820x1180', width: 820, height: 1180, ratio: 2 },
  { name: 'phone in landscape 844x390', width: 844, height: 390, ratio: 3 },
];

// Walks a root's dump with the scales multiplied down the tree; `perUnit` is CSS pixels per
// layout unit (the camera fits the root's size into the canvas).
export async function measure(page, rootPath) {
  const root = await dump(page, rootPath);
  if (!root) return { targets: [], texts: [] };
  const css = await page.evaluate(() => [Module.canvas.clientWidth, Module.canvas.clientHeight]);
  const perUnit = Math.min(css[0] / root.size[0], css[1] / root.size[1]);
  const targets = [];
  const texts = [];
  const walk = (o, path, sx, sy) => {
    if (!o.activeInHierarchy) return;
    const x = sx * o.scale[0];
    const y = sy * o.scale[1];
    const here = `${path}/${o.name}`;
    if (o.interactable === true && o.size[0] > 0 && o.size[1] > 0) {
      targets.push({ path: here, w: o.size[0] * x * perUnit, h: o.size[1] * y * perUnit });
    }
    if (typeof o.text === 'string' && o.text.trim() !== '' && o.textColor?.[3] > 0) {
      texts.push({ path: here, text: o.text, px: o.fontSize * y * perUnit });
    }
    for (const c of o.children || []) walk(c, here, x, y);
  };
  walk(root, '', 1, 1);
  return { targets, texts, perUnit };
}
