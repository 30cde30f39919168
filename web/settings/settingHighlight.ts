// The jump to one setting: a page asks for a setting by id, the settings window opens its page, finds the
// row that carries the id once it is drawn, and flashes it.
import { createSignal } from 'solid-js';

export interface SettingHighlightRequest {
  id: string;
  /** Grows with every request, so asking twice for the same setting is still a new request. */
  seq: number;
}

const [pending, setPending] = createSignal<SettingHighlightRequest | null>(null);
let lastSeq = 0;

/** The highlight request still waiting to be shown, or null. */
export const settingHighlight = pending;

export function requestSettingHighlight(id: string): void {
  lastSeq += 1;
  setPending({ id, seq: lastSeq });
}

/** The settings window calls this once it has shown the request. */
export function clearSettingHighlight(): void {
  setPending(null);
}

const flashMs = 1800;
const focusTargets = 'button, [role="switch"], [role="slider"], input, select, textarea';

function settingElementIn(container: ParentNode, ids: readonly string[]): HTMLElement | null {
  for (const id of ids) {
    const found = container.querySelector<HTMLElement>(`[data-setting-id="${CSS.escape(id)}"]`);
    if (found) return found;
  }
  return null;
}

/**
 * The first element inside the container carrying one of the ids, in the order given. A page that was just
 * shown, or an "Advanced" group that just opened, needs a few frames to draw, so each failed try waits for
 * the next animation frame, up to `tries` tries in all.
 */
export function findSettingElement(
  getContainer: () => ParentNode | null | undefined,
  ids: readonly string[],
  tries = 12,
): Promise<HTMLElement | null> {
  return new Promise((resolve) => {
    let left = tries;
    const attempt = () => {
      const container = getContainer();
      const found = container ? settingElementIn(container, ids) : null;
      left -= 1;
      if (found || left <= 0) resolve(found);
      else requestAnimationFrame(attempt);
    };
    attempt();
  });
}

const flashTimers = new WeakMap<HTMLElement, ReturnType<typeof setTimeout>>();

/** Centres the row, marks it for 1.8 s (a second flash restarts the time) and focuses its first control. */
export function flashSetting(element: HTMLElement, smooth: boolean): void {
  element.scrollIntoView({ block: 'center', behavior: smooth ? 'smooth' : 'auto' });
  clearTimeout(flashTimers.get(element));
  element.setAttribute('data-setting-flash', '');
  flashTimers.set(
    element,
    setTimeout(() => element.removeAttribute('data-setting-flash'), flashMs),
  );
  element.querySelector<HTMLElement>(focusTargets)?.focus({ preventScroll: true });
}
