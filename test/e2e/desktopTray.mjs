// The desktop's tray in the suites: Debian's trayer (an XEmbed tray) on a display, and our icon docked in it.
// `x(tool, ...args)` runs an X tool on that display and answers what it printed.

// The windows of the display as xwininfo lists them: id, name, class and depth.
export function windowsOf(x) {
  return x('xwininfo', '-root', '-tree')
    .split('\n')
    .map((line) => /^(\s*)(0x[0-9a-f]+) "([^"]*)": \(([^)]*)\)/.exec(line))
    .filter(Boolean)
    .map(([, indent, id, name, klass]) => ({ id, name, klass, depth: indent.length }));
}

/** The arguments that start trayer as a small panel at the top left of the screen. */
export const TRAYER_ARGS = ['--edge', 'top', '--align', 'left', '--widthtype', 'pixel', '--width', '64', '--height', '32'];

/** Our icon, docked: the id of a window of ours inside trayer's panel, once there is one. */
export function trayIcon(x) {
  const list = windowsOf(x);
  const panel = list.findIndex((w) => w.name === 'panel');
  if (panel < 0) return undefined;
  for (const w of list.slice(panel + 1)) {
    if (w.depth <= list[panel].depth) return undefined;
    if (w.klass.includes('corvane')) return w.id;
  }
  return undefined;
}

const visibleWindowsOfOurs = (x) => x('xdotool', 'search', '--onlyvisible', '--class', 'corvane').trim().split('\n').length;

/** Opens the icon's menu with a right click and picks its last item ("Quit"), once the menu shows. */
export async function quitFromTray(x, icon, eventually) {
  const shown = visibleWindowsOfOurs(x);
  x('xdotool', 'mousemove', '--window', icon, '8', '8', 'click', '3');
  await eventually(() => visibleWindowsOfOurs(x) > shown, 'the tray menu');
  x('xdotool', 'key', 'Up', 'Return');
}
