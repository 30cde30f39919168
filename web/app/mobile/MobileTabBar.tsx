// The mobile layout's tabs: a bar at the bottom in portrait, a column at the left in landscape. The calls tab
// carries the number of active calls of the member's team.
import { For, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { tabIcons } from './mobileIcons';
import { mobileTabLabels, type MobileTab } from './mobileTabPages';

export function MobileTabBar(props: {
  tabs: readonly MobileTab[];
  current: MobileTab;
  landscape: boolean;
  callsBadge: number;
  onChoose: (tab: MobileTab) => void;
}) {
  const { t } = useI18n();
  return (
    <nav
      data-view="mobile-tabs"
      role="tablist"
      class={cx(
        'dark-surface flex border-fg/10 bg-neutral-950',
        props.landscape ? 'h-full w-20 flex-col border-r' : 'border-t',
      )}
    >
      <For each={props.tabs}>
        {(tab) => (
          <button
            type="button"
            role="tab"
            data-mobile-tab={tab}
            aria-selected={props.current === tab}
            class={cx(
              'relative flex flex-1 flex-col items-center justify-center gap-0.5 py-2 text-[0.6875rem]',
              props.current === tab ? 'text-link' : 'text-fg-faint',
            )}
            onClick={() => props.onChoose(tab)}
          >
            <PathIcon d={tabIcons[tab]} class="size-6" />
            {t(mobileTabLabels[tab])}
            <Show when={tab === 'calls' && props.callsBadge > 0}>
              <span
                data-calls-badge
                class="absolute right-1/2 top-1 translate-x-5 rounded-full bg-red-600 px-1.5 text-[0.625rem] font-bold text-white"
              >
                {props.callsBadge}
              </span>
            </Show>
          </button>
        )}
      </For>
    </nav>
  );
}
