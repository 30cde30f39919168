// The mobile layout's header: the way back from a sub-page and its title, or the tab's name; then the
// reconnecting note and the MDT, bodycam and settings buttons.
import { Show } from 'solid-js';
import { PermissionFlag } from '../../channels/permissions';
import { useRoles } from '../../channels/roles/RoleProvider';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { useChat } from '../../voice/realtime/ChatProvider';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { backIcon, cameraIcon, settingsIcon } from './mobileIcons';
import { mobileTabLabels, type MobileTab } from './mobileTabPages';

export type MobileSubPage = 'settings' | 'feedback' | 'mdt' | 'bodycams';

const subPageTitles: Record<Exclude<MobileSubPage, 'mdt'>, TextKey> = {
  settings: 'mobile.settings',
  feedback: 'mobile.settings.feedback',
  bodycams: 'mobile.bodycams',
};

const headerButton = 'flex h-9 min-w-9 items-center justify-center gap-1 rounded-full px-2 text-sm';

export function MobileHeader(props: {
  tab: MobileTab;
  subPage: MobileSubPage | null;
  onBack: () => void;
  onOpen: (page: MobileSubPage) => void;
}) {
  const { t } = useI18n();
  const chat = useChat();
  const roles = useRoles();
  const title = () => {
    const page = props.subPage;
    if (page === 'mdt') return 'MDT';
    if (page) return t(subPageTitles[page]);
    return t(mobileTabLabels[props.tab]) || 'Corvane';
  };
  const sharers = () => chat.bodycamSharers().length;

  return (
    <header data-view="mobile-header" class="flex h-12 items-center gap-1 border-b border-fg/10 px-2">
      <Show when={props.subPage}>
        <button
          type="button"
          aria-label={t('mobile.back')}
          class={headerButton}
          onClick={() => props.onBack()}
        >
          <PathIcon d={backIcon} class="size-5" />
        </button>
      </Show>
      <h1 data-mobile-title class="min-w-0 flex-1 truncate px-1 text-base font-semibold">
        {title()}
      </h1>
      <Show when={!chat.connected()}>
        <span data-mobile-reconnecting class="text-xs font-semibold text-warn">
          {t('mobile.reconnecting')}
        </span>
      </Show>
      <Show when={roles.can(PermissionFlag.VIEW_MDT)}>
        <button
          type="button"
          aria-pressed={props.subPage === 'mdt'}
          class={cx(headerButton, 'font-bold', props.subPage === 'mdt' && 'bg-fg/10')}
          onClick={() => (props.subPage === 'mdt' ? props.onBack() : props.onOpen('mdt'))}
        >
          MDT
        </button>
      </Show>
      <Show when={roles.can(PermissionFlag.VIEW_BODYCAMS) && sharers() > 0}>
        <button
          type="button"
          aria-label={t('mobile.bodycams')}
          class={headerButton}
          onClick={() => props.onOpen('bodycams')}
        >
          <PathIcon d={cameraIcon} class="size-5" />
          <span class="text-xs font-semibold">{sharers()}</span>
        </button>
      </Show>
      <button
        type="button"
        aria-label={t('mobile.settings')}
        class={headerButton}
        onClick={() => props.onOpen('settings')}
      >
        <PathIcon d={settingsIcon} class="size-5" />
      </button>
    </header>
  );
}
