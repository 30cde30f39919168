// The settings window over the signed-in desktop view: the search box, the page list and sign-out on the
// left, the current page on the right. While the account has no linked Roblox account it is a gate that
// shows the account page alone and cannot be closed.
import { createEffect, createMemo, createSignal, For, on, onCleanup, onMount, Show } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { RegionBoundary } from '../foundation/RegionBoundary';
import { PermissionFlag } from '../channels/permissions';
import { apiClient } from '../foundation/api/apiClient';
import { authClient, endSession } from '../foundation/auth/authSession';
import { IconButton } from '../foundation/uiKit/buttons';
import { PathIcon } from '../foundation/uiKit/layout';
import { useRoles } from '../channels/roles/RoleProvider';
import { useI18n } from '../i18n/I18nProvider';
import { isDesktopHost } from '../platform/desktopHost';
import { useTheme } from '../preferences/ThemeProvider';
import { krispAllowed } from '../voice/audio/noiseFilterGate';
import { useAudioDevices } from '../voice/audio/audioDevices';
import { useKeybinds } from '../voice/keybinds/KeybindsProvider';
import { OPEN_SETTINGS_EVENT } from '../foundation/openSettings';
import { legacyTabPage, legacyTabTarget } from './legacySettingsTabs';
import { refreshPageCounters, type PageCounterService } from './refreshPageCounters';
import { pageCount, pageCounters } from './pageCounters';
import {
  isEntryVisible,
  isPageVisible,
  settingEntry,
  settingsPage,
  settingsPages,
  type SettingsPageGroup,
  type SettingsVisibility,
} from './settingsCatalog';
import {
  clearSettingHighlight,
  findSettingElement,
  flashSetting,
  requestSettingHighlight,
  settingHighlight,
} from './settingHighlight';
import { searchSettings, type SettingsSearchResult } from './settingsSearch';
import { SettingsSearchResults } from './SettingsSearchResults';
import { settingsPageTable, type SettingsPageTable } from './settingsPageTable';

export interface SettingsWindowService extends PageCounterService {
  signOut: () => Promise<unknown>;
}

const defaultService: SettingsWindowService = {
  listBetaApplications: () => apiClient.listBetaApplications(),
  betaInbox: (since) => apiClient.betaInbox(since),
  listRoadProposals: (status) => apiClient.listRoadProposals(status),
  listStructureProposals: () => apiClient.listStructureProposals(),
  listBanners: (filter) => apiClient.listBanners(filter),
  signOut: () => authClient.signOut(),
};

export interface SettingsModalProps {
  initialTab?: string;
  initialSetting?: string;
  forceLinkRoblox: boolean;
  onClose: () => void;
  setIsLoggedIn: (signedIn: boolean) => void;
  /** The page bodies; the real table unless a test gives its own. */
  pages?: SettingsPageTable;
  service?: SettingsWindowService;
}

const headedGroups: readonly SettingsPageGroup[] = [
  'top',
  'you',
  'app',
  'betaSection',
  'moderation',
  'owner',
];
const closePath = 'M6 6l12 12M18 6 6 18';
const logoutPath = 'M15 4h4v16h-4M10 8l-4 4 4 4M6 12h10';
const resultsId = 'settings-search-results';
const bodyId = 'settings-page-body';

const isEditable = (target: EventTarget | null) =>
  target instanceof HTMLElement &&
  (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));

export function SettingsModal(props: SettingsModalProps) {
  const { t, locale } = useI18n();
  const roles = useRoles();
  const keybinds = useKeybinds();
  const { reduceEffects } = useTheme();
  const devices = useAudioDevices();
  const pages = () => props.pages ?? settingsPageTable;
  const service = () => props.service ?? defaultService;

  const context = createMemo<SettingsVisibility>(() => {
    const me = roles.me();
    return {
      can: (flag) => roles.can(flag),
      bypass: me?.bypass === true,
      nimbra: isDesktopHost(),
      gps: isDesktopHost(),
      krisp: krispAllowed(),
      beta: isDesktopHost(),
      betaMember: me?.betaMember === true,
      gpsHelper: me?.gpsHelper === true,
    };
  });
  // A page whose body has not been built yet counts as hidden.
  const pageVisible = (id: string) => id in pages() && isPageVisible(id, context());
  const locked = (id: string) => props.forceLinkRoblox && id !== 'account';
  const fallbackPage = () => (props.forceLinkRoblox ? 'account' : 'home');

  const initialPage = () => {
    if (props.forceLinkRoblox) return 'account';
    if (props.initialSetting !== undefined) return settingEntry(props.initialSetting)?.page ?? 'home';
    return legacyTabPage(props.initialTab) ?? 'home';
  };
  const [page, setPage] = createSignal(initialPage());
  const [query, setQuery] = createSignal('');
  const [active, setActive] = createSignal(0);
  let searchBox: HTMLInputElement | undefined;
  let body: HTMLDivElement | undefined;

  const searching = () => query().trim() !== '';
  const results = createMemo<SettingsSearchResult[]>(() =>
    !searching() || props.forceLinkRoblox
      ? []
      : searchSettings(query(), context(), locale()).filter((result) => result.page in pages()),
  );
  createEffect(on(results, () => setActive(0)));

  createEffect(() => {
    if (roles.me() && !pageVisible(page())) setPage(fallbackPage());
  });

  const showSettingsPage = (id: string, setting?: string) => {
    if (locked(id) || !pageVisible(id)) return;
    setQuery('');
    setPage(id);
    if (setting !== undefined) requestSettingHighlight(setting);
    else if (body) body.scrollTop = 0;
  };

  createEffect(
    on(settingHighlight, (request) => {
      if (!request) return;
      const entry = settingEntry(request.id);
      if (!entry || locked(entry.page) || !pageVisible(entry.page) || !isEntryVisible(entry, context())) {
        clearSettingHighlight();
        return;
      }
      setPage(entry.page);
      const chain: string[] = [];
      for (let id: string | undefined = entry.id; id !== undefined; id = settingEntry(id)?.parent)
        chain.push(id);
      void findSettingElement(() => body, chain).then((element) => {
        if (settingHighlight()?.seq !== request.seq) return;
        if (element) flashSetting(element, !reduceEffects());
        clearSettingHighlight();
      });
    }),
  );

  onMount(() => {
    const target = props.initialSetting ?? legacyTabTarget(props.initialTab);
    if (target !== undefined && !props.forceLinkRoblox) requestSettingHighlight(target);
  });

  refreshPageCounters(context, service());

  const onOpenSettings = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail;
    if (typeof detail !== 'object' || detail === null) return;
    const { tab, setting } = detail as Record<string, unknown>;
    const tabName = typeof tab === 'string' ? tab : undefined;
    const target = typeof setting === 'string' ? setting : legacyTabTarget(tabName);
    const targetPage = typeof setting === 'string' ? settingEntry(setting)?.page : legacyTabPage(tabName);
    if (targetPage !== undefined) showSettingsPage(targetPage, target);
  };

  const mayClose = () => !props.forceLinkRoblox;
  const close = () => {
    if (mayClose()) props.onClose();
  };

  const onWindowKey = (event: KeyboardEvent) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'f' && !event.altKey) {
      if (props.forceLinkRoblox) return;
      event.preventDefault();
      searchBox?.focus();
      searchBox?.select();
      return;
    }
    if (event.defaultPrevented) return;
    if (event.key === '/' && !props.forceLinkRoblox && !isEditable(event.target) && !keybinds.capturing()) {
      event.preventDefault();
      searchBox?.focus();
    } else if (event.key === 'Escape' && mayClose()) {
      event.preventDefault();
      props.onClose();
    }
  };

  window.addEventListener(OPEN_SETTINGS_EVENT, onOpenSettings);
  window.addEventListener('keydown', onWindowKey);
  onCleanup(() => {
    window.removeEventListener(OPEN_SETTINGS_EVENT, onOpenSettings);
    window.removeEventListener('keydown', onWindowKey);
  });

  const openResult = (result: SettingsSearchResult) =>
    showSettingsPage(result.page, 'setting' in result ? result.setting : undefined);

  const onSearchKey = (event: KeyboardEvent) => {
    const count = results().length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (count > 0) setActive((index) => (index + (event.key === 'ArrowDown' ? 1 : count - 1)) % count);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const result = results()[active()];
      if (result) openResult(result);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      if (query() !== '') setQuery('');
      else searchBox?.blur();
    }
  };

  const signOut = async () => {
    await endSession(service().signOut);
    props.setIsLoggedIn(false);
  };

  const visibleIn = (group: SettingsPageGroup) =>
    settingsPages.filter((info) => info.group === group && pageVisible(info.id));
  const iconOf = (id: string) => pages()[id]?.icon;
  const current = () => settingsPage(page());

  const pageTab = (id: string, label: () => string) => {
    const counter = pageCounters[id];
    // Structure proposals are counted only for the members who review them.
    const counted = () => id !== 'proposals' || roles.can(PermissionFlag.MANAGE_STRUCTURE_PROPOSALS);
    const count = () => (counter && counted() ? pageCount(counter) : 0);
    return (
      <button
        type="button"
        role="tab"
        aria-selected={page() === id && !searching()}
        aria-controls={bodyId}
        disabled={locked(id)}
        onClick={() => showSettingsPage(id)}
        class="flex w-full items-center gap-2 rounded-md px-3 py-1.5 text-left text-sm text-fg-muted hover:bg-fg/5 disabled:opacity-40 aria-selected:bg-sky-500/15 aria-selected:font-medium aria-selected:text-fg"
      >
        <Show when={iconOf(id)}>{(icon) => <PathIcon d={icon()} class="size-4 shrink-0" />}</Show>
        {/* A long name takes a second line rather than an ellipsis: the page list is how pages are found. */}
        <span class="min-w-0 flex-1 break-words">{label()}</span>
        <Show when={count() > 0}>
          <span class="rounded-full bg-sky-500 px-1.5 text-[11px] font-semibold text-white">{count()}</span>
        </Show>
      </button>
    );
  };

  return (
    <div
      data-view="settings-backdrop"
      class="fixed inset-0 z-40 flex items-center justify-center bg-black/50"
      onClick={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('settings.title')}
        class="flex h-[85vh] w-[min(1100px,94vw)] overflow-hidden rounded-xl bg-raised shadow-2xl"
      >
        <aside class="flex w-64 shrink-0 flex-col border-r border-fg/5 p-3">
          <div class="relative mb-3">
            <input
              ref={searchBox}
              type="search"
              role="combobox"
              aria-expanded={searching()}
              aria-controls={resultsId}
              aria-activedescendant={results().length > 0 ? `${resultsId}-${active()}` : undefined}
              aria-label={t('settings.search.placeholder')}
              placeholder={t('settings.search.placeholder')}
              disabled={props.forceLinkRoblox}
              value={query()}
              onInput={(event) => setQuery(event.currentTarget.value)}
              onKeyDown={onSearchKey}
              class="w-full rounded-md bg-fg/5 py-1.5 pl-3 pr-14 text-sm outline-none focus:ring-2 focus:ring-sky-500"
            />
            <Show when={query() === ''}>
              <kbd class="pointer-events-none absolute right-2 top-1/2 -translate-y-1/2 text-[11px] text-fg-muted">
                {t('settings.search.shortcut')}
              </kbd>
            </Show>
          </div>
          <div class="min-h-0 flex-1 overflow-y-auto">
            <Show
              when={searching()}
              fallback={
                <nav
                  role="tablist"
                  aria-orientation="vertical"
                  aria-label={t('settings.nav')}
                  class="flex flex-col gap-3"
                >
                  <For each={headedGroups}>
                    {(group) => (
                      <Show when={visibleIn(group).length > 0}>
                        <div class="flex flex-col gap-0.5">
                          <Show when={group !== 'top'}>
                            <div class="px-3 pb-1 text-[11px] font-semibold uppercase text-fg-faint">
                              {t(`settings.group.${group}`)}
                            </div>
                          </Show>
                          <For each={visibleIn(group)}>{(info) => pageTab(info.id, () => t(info.label))}</For>
                        </div>
                      </Show>
                    )}
                  </For>
                </nav>
              }
            >
              <SettingsSearchResults
                id={resultsId}
                results={results()}
                query={query()}
                active={active()}
                iconOf={iconOf}
                onActivate={setActive}
                onOpen={openResult}
              />
            </Show>
          </div>
          <div
            role="tablist"
            aria-orientation="vertical"
            aria-label={t('settings.nav')}
            class="flex flex-col gap-0.5 pt-2"
          >
            <For each={visibleIn('footer')}>{(info) => pageTab(info.id, () => t(info.label))}</For>
          </div>
          <button
            type="button"
            onClick={() => void signOut()}
            class="mt-2 flex items-center gap-2 rounded-md px-3 py-1.5 text-sm font-medium text-danger hover:bg-red-500/10"
          >
            <PathIcon d={logoutPath} class="size-4" />
            {t('settings.logout')}
          </button>
        </aside>
        <section class="flex min-w-0 flex-1 flex-col">
          <header class="flex items-start gap-3 border-b border-fg/5 px-6 py-4">
            <Show when={iconOf(page())}>{(icon) => <PathIcon d={icon()} class="mt-1 size-5" />}</Show>
            <div class="min-w-0 flex-1">
              <h2 class="text-lg font-semibold text-fg">
                {current() ? t(current()!.label) : t('settings.title')}
              </h2>
              <Show when={current()?.desc}>{(desc) => <p class="text-sm text-fg-muted">{t(desc())}</p>}</Show>
            </div>
            <Show when={mayClose()}>
              <IconButton title={t('settings.close')} onClick={close}>
                <PathIcon d={closePath} class="size-4" />
              </IconButton>
            </Show>
          </header>
          <div ref={body} id={bodyId} role="tabpanel" class="min-h-0 flex-1 overflow-y-auto px-6 py-4">
            <Show when={pages()[page()]}>
              {(entry) => (
                <RegionBoundary region={'settings:' + page()}>
                  <Dynamic
                    component={entry().component}
                    devices={devices}
                    showSettingsPage={showSettingsPage}
                    forceLinkRoblox={props.forceLinkRoblox}
                    onClose={props.onClose}
                  />
                </RegionBoundary>
              )}
            </Show>
          </div>
        </section>
      </div>
    </div>
  );
}
