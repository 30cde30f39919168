// What a reader of a page cannot read: each visible text whose colour against what is drawn behind it is below
// the contrast a reader needs (4.5:1, or 3:1 for text of 24 px, or 18.66 px bold, and larger), each visible
// text that sticks out of the window, and each text drawn under another element or over another text.
// `readabilityFaults(page)` answers them as lines that name the element; empty when the page reads well.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { galleryFile } from './galleryIndex.mjs';
import { decodePng, eventually } from './harness.mjs';

// The folder the looks leave their pictures in for the gallery (scripts/test names one), or none.
const galleryFolder = process.env.CORVANE_GALLERY;

// Runs in the page: finds the visible texts (the text nodes, and the values and placeholders of fields) and
// answers { faults, texts }: the faults of their places, and for each text its name, its visible boxes (CSS
// pixels), its colour and whether it is large.
function visibleTexts() {
  const faults = [];
  const parse = (value) => {
    const m = /^rgba?\(([\d.]+)[, ]+([\d.]+)[, ]+([\d.]+)(?:[, /]+([\d.]+%?))?\)$/.exec(value);
    if (!m) return null;
    const alpha = m[4] === undefined ? 1 : m[4].endsWith('%') ? parseFloat(m[4]) / 100 : parseFloat(m[4]);
    return [+m[1], +m[2], +m[3], alpha];
  };
  const opacityOf = (element) => {
    let opacity = 1;
    for (let e = element; e; e = e.parentElement) opacity *= parseFloat(getComputedStyle(e).opacity);
    return opacity;
  };
  const describe = (element) => {
    const parts = [];
    for (let e = element; e && parts.length < 3 && e !== document.body; e = e.parentElement) {
      const data = [...e.attributes]
        .filter((a) => a.name.startsWith('data-') || a.name === 'id' || a.name === 'aria-label')
        .map((a) => `[${a.name}${a.value ? `="${a.value.slice(0, 30)}"` : ''}]`)
        .join('');
      const classes = [...e.classList].slice(0, 6).join('.');
      parts.unshift(e.tagName.toLowerCase() + data + (classes ? '.' + classes : ''));
    }
    return parts.join(' > ');
  };
  // An element that hides what lies under it: a picture, or a background at least half opaque.
  const opaque = (element) => {
    if (['IMG', 'VIDEO', 'CANVAS', 'IFRAME'].includes(element.tagName)) return true;
    const style = getComputedStyle(element);
    if (/url\(/.test(style.backgroundImage)) return true;
    const colour = parse(style.backgroundColor);
    return !!colour && colour[3] * opacityOf(element) >= 0.5;
  };
  // The part of `rect` that the element's clipping ancestors let through, or null when none. An absolutely
  // placed box is clipped only from its containing block up: the ancestors it is lifted out of do not hold it.
  const clipped = (element, rect) => {
    let { left, top, right, bottom } = rect;
    let lifted = getComputedStyle(element).position === 'absolute';
    for (let e = element.parentElement; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const contains = style.position !== 'static' || style.transform !== 'none';
      const clips = style.overflowX !== 'visible' || style.overflowY !== 'visible';
      if (clips && (!lifted || contains)) {
        const box = e.getBoundingClientRect();
        if (style.overflowX !== 'visible') [left, right] = [Math.max(left, box.left), Math.min(right, box.right)];
        if (style.overflowY !== 'visible') [top, bottom] = [Math.max(top, box.top), Math.min(bottom, box.bottom)];
      }
      if (!lifted || contains) lifted = style.position === 'absolute';
      if (style.position === 'fixed') break;
    }
    return right - left >= 1 && bottom - top >= 1 ? { left, top, right, bottom } : null;
  };
  const isLarge = (style) => {
    const size = parseFloat(style.fontSize);
    return size >= 24 || (size >= 18.66 && parseInt(style.fontWeight, 10) >= 700);
  };

  // The texts of a control that cannot be used now are left out: a reader needs no contrast of an inactive
  // control, and a faded look is how it says it is one.
  const inactive = (element) => !!element.closest(':disabled, [aria-disabled="true"]');
  // The content of a folded <details> is not drawn, though Chromium still gives its texts boxes.
  const folded = (element) => {
    const details = element.closest('details:not([open])');
    return !!details && !element.closest('summary');
  };
  // Text clipped to nothing is there for screen readers only (".sr-only"), beside the words drawn for the eye.
  const forScreenReaders = (element) => {
    for (let e = element; e; e = e.parentElement) if (getComputedStyle(e).clip === 'rect(0px, 0px, 0px, 0px)') return true;
    return false;
  };

  // A text ended with an ellipsis where it did not fit, with no tooltip (a title on it or around it) that tells
  // the whole of it.
  const cutShort = (element) => {
    for (let e = element; e && e !== document.body; e = e.parentElement) {
      const style = getComputedStyle(e);
      if (style.textOverflow === 'ellipsis' && e.scrollWidth > e.clientWidth)
        return !element.closest('[title]:not([title=""])');
      if (style.display !== 'inline') return false;
    }
    return false;
  };

  // Each text as [element, its boxes, its words, its colour]: the text nodes, then the fields' own texts.
  const candidates = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!element || !node.textContent.trim() || element.closest('script, style, noscript, title, option')) continue;
    if (inactive(element) || forScreenReaders(element) || folded(element)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const style = getComputedStyle(element);
    candidates.push([element, [...range.getClientRects()], node.textContent, style.webkitTextFillColor]);
  }
  for (const field of document.querySelectorAll('input, textarea')) {
    if (['checkbox', 'radio', 'range', 'color', 'file', 'hidden', 'button', 'submit'].includes(field.type)) continue;
    if (inactive(field) || folded(field)) continue;
    const words = field.value || field.placeholder;
    if (!words?.trim()) continue;
    // A placeholder's colour is read from the picture: Chromium 102 answers getComputedStyle(field,
    // '::placeholder') with the field's own colour.
    const colour = field.value ? getComputedStyle(field).color : 'from pixels';
    // The words sit in the field's content box, inside its border and padding.
    const style = getComputedStyle(field);
    const inset = (side) => parseFloat(style[`border${side}Width`]) + parseFloat(style[`padding${side}`]);
    const box = field.getBoundingClientRect();
    const content = new DOMRect(
      box.left + inset('Left'),
      box.top + inset('Top'),
      box.width - inset('Left') - inset('Right'),
      box.height - inset('Top') - inset('Bottom'),
    );
    candidates.push([field, [content], words, colour]);
  }

  const texts = [];
  for (const [element, boxes, words, colour] of candidates) {
    const fromPixels = colour === 'from pixels';
    const style = getComputedStyle(element);
    if (style.visibility !== 'visible' || opacityOf(element) < 0.05) continue;
    const seen = boxes
      .filter((r) => r.width >= 1 && r.height >= 1)
      .map((r) => clipped(element, r))
      .filter(Boolean);
    if (!seen.length) continue;
    const name = `"${words.trim().slice(0, 40)}" in ${describe(element)}`;
    const outside = seen.some(
      (r) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5,
    );
    if (outside) faults.push(`sticks out of the window: ${name}`);
    if (cutShort(element)) faults.push(`cut short with no tooltip: ${name}`);

    // The boxes at the middle of the text's first visible line, top first.
    const first = seen[0];
    const x = Math.min(Math.max((first.left + first.right) / 2, 0), innerWidth - 1);
    const y = Math.min(Math.max((first.top + first.bottom) / 2, 0), innerHeight - 1);
    const stack = document.elementsFromPoint(x, y);
    const at = stack.findIndex((e) => e.contains(element));
    const covering = (at < 0 ? stack : stack.slice(0, at)).find((e) => !element.contains(e) && opaque(e));
    // A dialog, and a layer over the whole window (a dialog's backdrop), hide what lies under them on purpose,
    // a dialog opened over another dialog too.
    const whole = (e) => {
      const box = e.getBoundingClientRect();
      return box.width * box.height >= 0.9 * innerWidth * innerHeight;
    };
    const dialogOf = (e) => e.closest('[role="dialog"], [role="alertdialog"], [aria-modal="true"], dialog');
    const overDialog = (e) => !!dialogOf(e) && dialogOf(e) !== dialogOf(element) && !dialogOf(e).contains(element);
    // A pop-up the member opened (a menu, a list of suggestions, a picker, a toast) lies over the page on
    // purpose too: what it covers is looked at without it.
    const popUpOf = (e) => e.closest('[role="menu"], [role="listbox"], [data-popup]');
    const overPopUp = (e) => !!popUpOf(e) && !popUpOf(e).contains(element);
    if (covering && (whole(covering) || overDialog(covering) || overPopUp(covering))) continue;
    if (covering || at < 0) {
      faults.push(`hidden under ${covering ? describe(covering) : 'another element'}: ${name}`);
      continue;
    }
    if (style.backgroundClip === 'text' || style.webkitBackgroundClip === 'text') continue;
    if (fromPixels) {
      texts.push({ element, seen, name, colour: null, large: isLarge(style) });
      continue;
    }
    const fill = parse(colour) ?? parse(style.color);
    if (!fill) continue;
    fill[3] *= opacityOf(element);
    texts.push({ element, seen, name, colour: fill, large: isLarge(style) });
  }

  // Two texts of elements apart from each other drawn over each other.
  const area = (r) => (r.right - r.left) * (r.bottom - r.top);
  for (let i = 0; i < texts.length; i++) {
    for (let j = i + 1; j < texts.length; j++) {
      const [a, b] = [texts[i], texts[j]];
      if (a.element.contains(b.element) || b.element.contains(a.element)) continue;
      const overlaps = a.seen.some((r) =>
        b.seen.some((s) => {
          const w = Math.min(r.right, s.right) - Math.max(r.left, s.left);
          const h = Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top);
          return w > 0 && h > 0 && w * h > 0.3 * Math.min(area(r), area(s));
        }),
      );
      if (overlaps) faults.push(`drawn over each other: ${a.name} and ${b.name}`);
    }
  }
  return {
    faults,
    texts: texts.map(({ element, ...text }) => text),
    scale: devicePixelRatio,
  };
}

// Hides every text (and what takes the text's colour) so that a picture shows only what lies behind them.
const hideTexts = () => {
  const style = document.createElement('style');
  style.id = 'readability-hidden-texts';
  style.textContent = `*, *::placeholder { color: transparent !important; -webkit-text-fill-color: transparent !important;
    text-shadow: none !important; caret-color: transparent !important; }`;
  document.head.append(style);
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
};
const showTexts = () => document.getElementById('readability-hidden-texts')?.remove();
// While the page is looked at, colours change at once and nothing pulses: a transition or an animation would
// show the texts half hidden, or at another strength in each look. And every element takes the pointer, so that
// the boxes found at a point are all that is drawn there: a page that lets clicks through (the HUD over the game)
// would otherwise show none of its own.
const holdStill = () => {
  const style = document.createElement('style');
  style.id = 'readability-held-still';
  style.textContent = `*, *::before, *::after { transition: none !important; animation: none !important;
    pointer-events: auto !important; }`;
  document.head.append(style);
};
const release = () => document.getElementById('readability-held-still')?.remove();

const luminance = (c) => {
  const [r, g, b] = c.slice(0, 3).map((v) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};
const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3]));

// The colour a text is drawn in, read from the pictures with the texts shown and hidden: the pixel of its
// boxes that differs most from what lies behind it, the core of a glyph.
function drawnColour(text, shown, hidden, scale) {
  let best = null;
  let most = 1;
  for (const r of text.seen) {
    for (let y = Math.max(Math.floor(r.top * scale), 0); y < Math.min(Math.ceil(r.bottom * scale), shown.height); y++) {
      for (let x = Math.max(Math.floor(r.left * scale), 0); x < Math.min(Math.ceil(r.right * scale), shown.width); x++) {
        const i = (y * shown.width + x) * 4;
        const drawn = [shown.rgba[i], shown.rgba[i + 1], shown.rgba[i + 2]];
        const ratio = contrast(drawn, [hidden.rgba[i], hidden.rgba[i + 1], hidden.rgba[i + 2]]);
        if (ratio > most) [most, best] = [ratio, drawn];
      }
    }
  }
  return best ? [...best, 1] : null;
}

// The contrast most of a text reaches against the pixels behind it: the tenth lowest in a hundred, so that
// a stray pixel of a moving background neither fails nor passes it.
function contrastBehind(text, picture, scale) {
  const ratios = [];
  for (const r of text.seen) {
    const [left, top] = [Math.floor(r.left * scale), Math.floor(r.top * scale)];
    const [right, bottom] = [Math.ceil(r.right * scale), Math.ceil(r.bottom * scale)];
    const step = Math.max(1, Math.floor(Math.sqrt(((right - left) * (bottom - top)) / 400)));
    for (let y = Math.max(top, 0); y < Math.min(bottom, picture.height); y += step) {
      for (let x = Math.max(left, 0); x < Math.min(right, picture.width); x += step) {
        const i = (y * picture.width + x) * 4;
        const behind = [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
        ratios.push(contrast(over(text.colour, behind), behind));
      }
    }
  }
  ratios.sort((a, b) => a - b);
  return ratios[Math.floor(ratios.length / 10)] ?? Infinity;
}

/**
 * The readability faults of what `page` shows now (see above). With `picture` ({ place, theme, locale,
 * screen }) and a gallery folder, the look leaves its picture of the screen there.
 */
export async function readabilityFaults(page, picture) {
  await page.evaluate(holdStill);
  let found;
  let behind;
  let shown;
  try {
    found = await page.evaluate(visibleTexts);
    const keep = galleryFolder && picture;
    if (keep || found.texts.some((text) => text.colour === null)) {
      const png = await page.screenshot();
      shown = decodePng(png);
      if (keep) {
        mkdirSync(galleryFolder, { recursive: true });
        writeFileSync(path.join(galleryFolder, galleryFile(picture)), png);
      }
    }
    await page.evaluate(hideTexts);
    behind = decodePng(await page.screenshot());
  } finally {
    await page.evaluate(showTexts);
    await page.evaluate(release);
  }
  const { faults, texts, scale } = found;
  for (const text of texts) {
    if (text.colour === null) {
      text.colour = drawnColour(text, shown, behind, scale);
      // A placeholder drawn in no colour of its own shows nothing to read.
      if (!text.colour) {
        faults.push(`drawn in the colour behind it: ${text.name}`);
        continue;
      }
    }
    const needed = text.large ? 3 : 4.5;
    const ratio = contrastBehind(text, behind, scale);
    if (ratio < needed) {
      const colour = `rgba(${text.colour.map((v) => +v.toFixed(2)).join(', ')})`;
      faults.push(`contrast ${ratio.toFixed(2)}:1 below ${needed}:1 (${colour}): ${text.name}`);
    }
  }
  return faults;
}

/** The faults once two looks in a row agree: a screen still drawing gets its time. */
export async function settledFaults(page, picture) {
  await untilDrawn(page);
  let faults = await readabilityFaults(page, picture);
  await eventually(async () => {
    const again = await readabilityFaults(page, picture);
    const same = again.join('\n') === faults.join('\n');
    faults = again;
    return same;
  }, 'the screen to hold still');
  return faults;
}

/** Sends the page's toasts away: they come and go on their own and hide what lies under them meanwhile. */
export async function dismissToasts(page) {
  const toasts = page.locator('[data-view="toasts"] [role="status"]');
  for (const toast of await toasts.all()) await toast.click().catch(() => {});
  await toasts.first().waitFor({ state: 'detached' });
}

// Runs in the page: what says the screen is still being drawn, each as a short line: a region marked busy, a
// spinner, a "Loading…" line, a picture not yet decoded.
function stillDrawing() {
  const shows = (element) => {
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility === 'visible';
  };
  const lines = [];
  for (const element of document.querySelectorAll('[aria-busy="true"], .animate-spin'))
    if (shows(element)) lines.push(`busy: ${element.tagName.toLowerCase()}.${[...element.classList].slice(0, 4).join('.')}`);
  for (const picture of document.images) if (shows(picture) && !picture.complete) lines.push(`picture: ${picture.src.slice(0, 80)}`);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const words = node.textContent.trim();
    if (/^(Loading|Cargando)\b.*(…|\.\.\.)$/.test(words) && node.parentElement && shows(node.parentElement))
      lines.push(`says: ${words}`);
  }
  return lines;
}

/** Waits until nothing on the screen says it is still being drawn (see above): a list's rows, the map's picture. */
export async function untilDrawn(page) {
  let left = [];
  await eventually(
    async () => {
      left = await page.evaluate(stillDrawing);
      return left.length === 0;
    },
    'the screen to be drawn',
    { detail: () => left.join('\n') },
  );
}
