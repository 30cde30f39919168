// A list beside the detail of its chosen entry while the MDT is wide enough, else one of them at a time: the
// detail while one is open, with a way back to the list, or with `tabs` a tab for each.
import { createUniqueId, Show, type JSX } from 'solid-js';
import { SecondaryButton, TabButton } from '../../foundation/uiKit/buttons';
import { EmptyState } from '../../foundation/uiKit/layout';
import { useI18n } from '../../i18n/I18nProvider';

export function MasterDetail(props: {
  narrow: boolean;
  list: JSX.Element;
  detail: JSX.Element;
  /** Whether an entry is chosen, so that its detail is what a narrow MDT shows. */
  detailOpen: boolean;
  /** What a wide MDT shows beside the list while no entry is chosen. */
  empty?: { title: string; hint: string };
  onBack: () => void;
  /** Labels of the two tabs a narrow MDT switches between, and how to open the detail from its tab. */
  tabs?: { list: string; detail: string; onOpenDetail: () => void };
}) {
  const { t } = useI18n();
  const listId = createUniqueId();
  const detailId = createUniqueId();
  return (
    <div data-mdt-layout={props.narrow ? 'stacked' : 'side-by-side'} class="flex min-h-0 flex-1 flex-col">
      <Show when={props.narrow && props.tabs}>
        {(tabs) => (
          <div role="tablist" class="flex shrink-0 border-b border-fg/10">
            <TabButton
              label={tabs().list}
              active={!props.detailOpen}
              controls={listId}
              onClick={() => props.onBack()}
            />
            <TabButton
              label={tabs().detail}
              active={props.detailOpen}
              controls={detailId}
              onClick={() => tabs().onOpenDetail()}
            />
          </div>
        )}
      </Show>
      <div class="flex min-h-0 flex-1">
        <Show when={!props.narrow || !props.detailOpen}>
          <div
            id={listId}
            data-mdt-list
            class="flex min-h-0 flex-col overflow-y-auto border-fg/10"
            classList={{ 'w-80 shrink-0 border-r': !props.narrow, 'flex-1': props.narrow }}
          >
            {props.list}
          </div>
        </Show>
        <Show when={!props.narrow || props.detailOpen}>
          <div id={detailId} data-mdt-detail class="flex min-h-0 min-w-0 flex-1 flex-col overflow-y-auto p-4">
            <Show when={props.narrow && !props.tabs}>
              <SecondaryButton class="mb-3 self-start" onClick={() => props.onBack()}>
                {t('mdt.backToList')}
              </SecondaryButton>
            </Show>
            <Show when={props.detailOpen || !props.empty} fallback={<EmptyState {...props.empty!} />}>
              {props.detail}
            </Show>
          </div>
        </Show>
      </div>
    </div>
  );
}
