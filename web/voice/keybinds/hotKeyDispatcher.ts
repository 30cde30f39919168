// Turns one key press or release into radio actions: the fixed actions by exact match, then the held actions
// (push-to-talk, whispers, the map hold) and the custom shortcuts, the most specific bind winning. Held actions
// start once per hold and end when a key of their bind is released.
import { untrack } from 'solid-js';
import { isRecord } from '../../foundation/api/request';
import type { HotKeyPorts } from './hotKeyPorts';
import { bindHasKey, bindMatches, bindScore, type KeyEventLike, type Keybind } from './keybind';
import { respondToRecentCall } from './respondKey';
import { runShortcutAction } from './shortcutActions';
import { whisperShortcutUsable } from './shortcuts';

export interface HotKeyDispatcher {
  /** Codes held according to the page's own key and mouse events. */
  readonly domHeld: Set<string>;
  /** Answers whether the press was consumed. */
  dispatchPress(event: KeyEventLike, held: ReadonlySet<string>, isGlobal: boolean): boolean;
  dispatchRelease(code: string): void;
  releaseAll(): void;
  /** Ends the held actions whose binds' codes are not among `heldCodes`. */
  releaseNotHeld(heldCodes: readonly string[]): void;
}

/** A bound action and what it does; it answers whether it consumed the press. */
type FixedAction = [action: string, run: () => boolean];

interface Candidate {
  score: number;
  exact: boolean;
  start: () => void;
}

const mapExpand = (detail: 'toggle' | 'hold' | 'release') =>
  window.dispatchEvent(new CustomEvent('tolvo:map-expand', { detail }));

// The highest score; on equal scores the earlier candidate.
function best(candidates: Candidate[]): Candidate | undefined {
  let found: Candidate | undefined;
  for (const candidate of candidates) if (!found || candidate.score > found.score) found = candidate;
  return found;
}

export function createHotKeyDispatcher(ports: HotKeyPorts): HotKeyDispatcher {
  const { keybinds, voice, realtime } = ports;
  const domHeld = new Set<string>();
  let pttActive = false;
  let replyActive = false;
  let expandHoldActive = false;
  const activeWhispers = new Map<string, Keybind>();

  const bind = (action: string): Keybind | undefined => keybinds.binds[action];
  const holdMode = () => ports.preferences.mapOverlayExpandMode() === 'hold';

  function endPtt() {
    pttActive = false;
    voice.setTransmitting(false);
  }
  function endWhispers() {
    activeWhispers.clear();
    replyActive = false;
    ports.whispers?.stopWhisper();
  }
  function endExpandHold() {
    expandHoldActive = false;
    mapExpand('release');
  }

  const toggleQrr = () => {
    const own = realtime.me()?.userId;
    realtime.setQrr(!realtime.qrrs().some((entry) => isRecord(entry) && entry.userId === own));
  };

  // An action that always consumes the press it matched.
  const consuming = (act: () => unknown) => () => {
    act();
    return true;
  };

  // The fixed actions in the order they are tried; the first exact match runs and consumes the press, except
  // an alternative route that was not on offer, after which the search goes on.
  function fixedActions(isGlobal: boolean): FixedAction[] {
    const cueVolume = () => ports.preferences.cueVolume() / 100;
    const mapToggle: FixedAction[] =
      isGlobal && !holdMode() ? [['mapOverlayExpand', consuming(() => mapExpand('toggle'))]] : [];
    return [
      ...mapToggle,
      ['respondToCall', consuming(() => respondToRecentCall(ports))],
      ['acceptAltRoute', () => ports.acceptRouteOffer?.() ?? false],
      ['toggleMute', consuming(voice.toggleMute)],
      ['toggleDeafen', consuming(voice.toggleDeafen)],
      ['disconnect', consuming(voice.leaveChannel)],
      ['toggleInputMode', consuming(() => voice.setInputMode(voice.inputMode() === 'ptt' ? 'vad' : 'ptt'))],
      ['toggleLocalizador', consuming(() => ports.locatorToggle?.(cueVolume()))],
      ['toggleQrr', consuming(toggleQrr)],
    ];
  }

  function candidates(event: KeyEventLike, held: ReadonlySet<string>, isGlobal: boolean): Candidate[] {
    const found: Candidate[] = [];
    const consider = (candidateBind: Keybind | undefined, start: () => void) => {
      const score = bindScore(event, candidateBind, held);
      if (score >= 0) found.push({ score, exact: bindMatches(event, candidateBind, held), start });
    };
    if (voice.inputMode() === 'ptt') {
      consider(bind('pushToTalk'), () => {
        if (pttActive) return;
        pttActive = true;
        voice.setTransmitting(true);
      });
    }
    for (const whisper of keybinds.whispers) {
      if (!whisperShortcutUsable(whisper)) continue;
      consider(whisper.bind, () => {
        if (activeWhispers.has(whisper.id)) return;
        activeWhispers.set(whisper.id, whisper.bind);
        ports.whispers?.startWhisper(whisper.channelIds, whisper.userId ? [whisper.userId] : [], {
          private: !!whisper.private,
        });
      });
    }
    consider(bind('whisperReply'), () => {
      if (replyActive) return;
      replyActive = true;
      ports.whispers?.startWhisperReply();
    });
    if (isGlobal && holdMode()) {
      consider(bind('mapOverlayExpand'), () => {
        if (expandHoldActive) return;
        expandHoldActive = true;
        mapExpand('hold');
      });
    }
    return found;
  }

  function dispatchPress(event: KeyEventLike, held: ReadonlySet<string>, isGlobal: boolean): boolean {
    if (keybinds.capturing() || realtime.takenOverBy()) return false;
    for (const [action, run] of fixedActions(isGlobal)) {
      if (bindMatches(event, bind(action), held) && run()) return true;
    }
    const found = candidates(event, held, isGlobal);
    const exact = best(found.filter((candidate) => candidate.exact));
    if (exact) {
      exact.start();
      return true;
    }
    const shortcut = keybinds.customShortcuts.find(
      (entry) => entry.bind.code && bindMatches(event, entry.bind, held),
    );
    if (shortcut) {
      runShortcutAction(ports, shortcut);
      return true;
    }
    const loose = best(found);
    loose?.start();
    return !!loose;
  }

  function dispatchRelease(code: string) {
    if (pttActive && bindHasKey(bind('pushToTalk'), code)) endPtt();
    if (replyActive && bindHasKey(bind('whisperReply'), code)) {
      replyActive = false;
      ports.whispers?.stopWhisper();
    }
    if (expandHoldActive && bindHasKey(bind('mapOverlayExpand'), code)) endExpandHold();
    if ([...activeWhispers.values()].some((whisperBind) => bindHasKey(whisperBind, code))) {
      activeWhispers.clear();
      ports.whispers?.stopWhisper();
    }
  }

  function releaseAll() {
    domHeld.clear();
    if (pttActive) endPtt();
    if (activeWhispers.size > 0 || replyActive) endWhispers();
    if (expandHoldActive) endExpandHold();
  }

  function releaseNotHeld(heldCodes: readonly string[]) {
    const held = new Set(heldCodes);
    const isHeld = (heldBind: Keybind | undefined) => !!heldBind?.code && held.has(heldBind.code);
    if (pttActive && !isHeld(bind('pushToTalk'))) endPtt();
    if (replyActive && !isHeld(bind('whisperReply'))) {
      replyActive = false;
      ports.whispers?.stopWhisper();
    }
    if (activeWhispers.size > 0 && ![...activeWhispers.values()].some(isHeld)) {
      activeWhispers.clear();
      ports.whispers?.stopWhisper();
    }
    if (expandHoldActive && !isHeld(bind('mapOverlayExpand'))) endExpandHold();
  }

  // Key handlers run inside effects at times (the takeover release); reading the stores must not make those
  // effects depend on the binds.
  const quiet =
    <A extends unknown[], R>(fn: (...args: A) => R) =>
    (...args: A): R =>
      untrack(() => fn(...args));

  return {
    domHeld,
    dispatchPress: quiet(dispatchPress),
    dispatchRelease: quiet(dispatchRelease),
    releaseAll: quiet(releaseAll),
    releaseNotHeld: quiet(releaseNotHeld),
  };
}
