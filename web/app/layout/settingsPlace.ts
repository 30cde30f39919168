// When the desktop layout shows the settings, and at which page. A member
// without a linked Roblox account gets them forced open on the link request
// and cannot close them; the account list that tells is fetched when the
// layout mounts and again when a link is made, which unlocks them at once.
import { createSignal, onCleanup } from 'solid-js';
import { LINK_DONE_EVENT } from '../../foundation/auth/deepLinks';
import { OPEN_SETTINGS_EVENT, type OpenSettingsDetail } from '../../foundation/openSettings';

export interface SettingsPlace {
  /** The settings show: opened, or forced open by the missing Roblox link. */
  shown(): boolean;
  robloxMissing(): boolean;
  /** The page and the setting to open at; none opens the default page. */
  tab(): string | undefined;
  setting(): string | undefined;
  open(tab?: string, setting?: string): void;
  /** Closes the settings, unless the Roblox link forces them open. */
  close(): void;
}

const textOrNone = (value: unknown) => (typeof value === 'string' ? value : undefined);

// True only for an answer with a list of accounts that holds no Roblox one: while loading, after a failure
// and for a malformed answer nothing is forced.
function lacksRoblox(answer: unknown): boolean {
  const data = (answer as { data?: unknown } | null)?.data;
  if (!Array.isArray(data)) return false;
  return !data.some((account) => (account as { providerId?: unknown } | null)?.providerId === 'roblox');
}

/**
 * Asks `listAccounts` (the sign-in client's) at once and after each "tolvo:link-done", and hears
 * "tolvo:open-settings" until its owner goes.
 */
export function createSettingsPlace(listAccounts: () => Promise<unknown>): SettingsPlace {
  const [isOpen, setOpen] = createSignal(false);
  const [tab, setTab] = createSignal<string>();
  const [setting, setSetting] = createSignal<string>();
  const [robloxMissing, setRobloxMissing] = createSignal(false);

  let current = true;
  let asked = 0;
  onCleanup(() => (current = false));
  // A call that throws at once fails like one that rejects; only the latest answer counts.
  const askAccounts = () => {
    const turn = ++asked;
    void new Promise((resolve) => resolve(listAccounts())).then(
      (answer) => {
        if (!current || turn !== asked) return;
        const missing = lacksRoblox(answer);
        // The settings forced open for the link stay open, now closable, on the account page that shows it made.
        if (robloxMissing() && !missing) open('account');
        setRobloxMissing(missing);
      },
      () => {},
    );
  };
  askAccounts();
  window.addEventListener(LINK_DONE_EVENT, askAccounts);
  onCleanup(() => window.removeEventListener(LINK_DONE_EVENT, askAccounts));

  const open = (nextTab?: string, nextSetting?: string) => {
    setTab(nextTab);
    setSetting(nextSetting);
    setOpen(true);
  };
  const onOpenSettings = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as OpenSettingsDetail | null | undefined;
    // No detail opens the default page; a detail of any other kind than an object is no request at all.
    if (detail !== null && detail !== undefined && typeof detail !== 'object') return;
    open(textOrNone(detail?.tab), textOrNone(detail?.setting));
  };
  window.addEventListener(OPEN_SETTINGS_EVENT, onOpenSettings);
  onCleanup(() => window.removeEventListener(OPEN_SETTINGS_EVENT, onOpenSettings));

  return {
    shown: () => isOpen() || robloxMissing(),
    robloxMissing,
    tab,
    setting,
    open,
    close: () => {
      if (!robloxMissing()) setOpen(false);
    },
  };
}
