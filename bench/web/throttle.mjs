// The bench's emulated phone network: DevTools' "Fast 4G", 9 Mbit/s down and 1.5 Mbit/s up at
// 90 %, 165 ms round trips; with the CPU slowed 4x.
export const k4G = {
  offline: false,
  latency: 165,
  downloadThroughput: (9 * 1000 * 1000 * 0.9) / 8,
  uploadThroughput: (1.5 * 1000 * 1000 * 0.9) / 8,
  connectionType: 'cellular4g',
};
export const kCpuSlowdown = 4;

// Throttles a page through the DevTools protocol before it is navigated.
export async function throttle(page) {
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', k4G);
  await session.send('Emulation.setCPUThrottlingRate', { rate: kCpuSlowdown });
  return session;
}
