// The page side of a translucent window's shape, part of the page script of
// such windows only. Without a compositing manager the X server shows a
// translucent window's pixels as they are, so whatever the page leaves
// transparent is black on the screen; the host then cuts the window down to
// the boxes its page paints, which this finds. While the host wants them
// (`shape.wanted`), every change of the document, its animations and its
// size sends the boxes again, at most once a frame and only when they
// changed: [x, y, width, height] in the window's physical pixels.
'use strict';

const reportPaintedBoxes = (shape) => {
  // Elements whose whole box is their picture; nothing inside them is walked.
  const pictures = new Set([
    'img',
    'canvas',
    'video',
    'svg',
    'iframe',
    'embed',
    'object',
    'input',
    'textarea',
    'select',
  ]);
  // Computed colours are "rgb(...)" or "rgba(..., alpha)".
  const seen = (colour) => !/^rgba\(.*,\s*0(\.0+)?\)$/.test(colour) && colour !== 'transparent';
  const sides = ['Top', 'Right', 'Bottom', 'Left'];
  const paints = (element, style) =>
    pictures.has(element.localName) ||
    seen(style.backgroundColor) ||
    style.backgroundImage !== 'none' ||
    style.boxShadow !== 'none' ||
    sides.some(
      (side) =>
        parseFloat(style['border' + side + 'Width']) > 0 &&
        style['border' + side + 'Style'] !== 'none' &&
        seen(style['border' + side + 'Color']),
    ) ||
    (parseFloat(style.outlineWidth) > 0 && style.outlineStyle !== 'none' && seen(style.outlineColor));

  const intersect = (a, b) => {
    const left = Math.max(a.left, b.left);
    const top = Math.max(a.top, b.top);
    const right = Math.min(a.right, b.right);
    const bottom = Math.min(a.bottom, b.bottom);
    return right > left && bottom > top ? { left, top, right, bottom } : null;
  };
  const clips = (style) => style.overflowX !== 'visible' || style.overflowY !== 'visible';
  const range = document.createRange();

  const collect = () => {
    const viewport = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
    const boxes = [];
    const add = (rect, clip) => {
      const box = clip && intersect(rect, clip);
      if (box) boxes.push(box);
    };
    const walk = (element, clip) => {
      const style = getComputedStyle(element);
      if (style.display === 'none' || style.opacity === '0') return;
      // A fixed box escapes the clips of the boxes around it.
      if (style.position === 'fixed') clip = viewport;
      const shown = style.visibility === 'visible';
      const box = style.display === 'contents' ? null : element.getBoundingClientRect();
      if (shown && box && paints(element, style)) add(box, clip);
      if (pictures.has(element.localName)) return;
      if (shown) {
        for (const node of element.childNodes) {
          if (node.nodeType !== Node.TEXT_NODE || !/\S/.test(node.data)) continue;
          range.selectNodeContents(node);
          add(range.getBoundingClientRect(), clip);
        }
      }
      // The root's and the body's overflow clip the viewport, not their own boxes (often empty: everything
      // in a window like this is placed absolutely).
      const root = element === document.documentElement || element === document.body;
      const inner = box && !root && clips(style) ? intersect(clip, box) : clip;
      if (!inner) return;
      for (const child of element.children) walk(child, inner);
    };
    walk(document.documentElement, viewport);
    const scale = window.devicePixelRatio || 1;
    const pixels = boxes.map((b) => {
      const x = Math.floor(b.left * scale);
      const y = Math.floor(b.top * scale);
      return [x, y, Math.ceil(b.right * scale) - x, Math.ceil(b.bottom * scale) - y];
    });
    // Boxes inside another add nothing.
    const inside = (a, b) =>
      a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];
    return pixels.filter(
      (a, i) => !pixels.some((b, j) => j !== i && inside(a, b) && (!inside(b, a) || j < i)),
    );
  };

  let wanted = shape.wanted === true;
  let scheduled = false;
  let sent = null;
  const run = () => {
    scheduled = false;
    if (!wanted) return;
    const json = JSON.stringify(collect());
    if (json !== sent) {
      sent = json;
      shape.paintedBoxes(json);
    }
    // Boxes move while an animation runs; they are read again a few times a second until it ends.
    if (document.getAnimations().some((animation) => animation.playState === 'running'))
      setTimeout(schedule, 50);
  };
  const schedule = () => {
    if (!wanted || scheduled) return;
    scheduled = true;
    requestAnimationFrame(run);
  };
  shape.wantedChanged.connect((value) => {
    wanted = value === true;
    sent = null;
    schedule();
  });
  new MutationObserver(schedule).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  for (const name of ['transitionrun', 'transitionend', 'animationstart', 'animationend', 'load']) {
    document.addEventListener(name, schedule, true);
  }
  window.addEventListener('resize', schedule);
  if (document.fonts) document.fonts.addEventListener('loadingdone', schedule);
  schedule();
};
