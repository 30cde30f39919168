// The tags above a post: announcement, pinned and, in the topic, closed.
import { Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit';
import { LOCK_ICON } from '../../foundation/uiKit/iconPaths';
import { useI18n } from '../../i18n/I18nProvider';
import type { BetaPost } from './betaRecords';

const tagClass = 'inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[0.6875rem] font-semibold';

export function PostTags(props: { post: BetaPost; showLocked?: boolean }) {
  const { t } = useI18n();
  return (
    <Show
      when={
        props.post.kind === 'announcement' || props.post.pinned || (props.showLocked && props.post.locked)
      }
    >
      <div class="flex flex-wrap gap-1.5">
        <Show when={props.post.kind === 'announcement'}>
          <span class={`${tagClass} bg-violet-500/15 text-accent`}>
            {t('settings.betaBoard.kindAnnouncement')}
          </span>
        </Show>
        <Show when={props.post.pinned}>
          <span class={`${tagClass} bg-sky-500/15 text-link`}>{t('settings.betaBoard.pinned')}</span>
        </Show>
        <Show when={props.showLocked && props.post.locked}>
          <span class={`${tagClass} bg-neutral-500/15 text-fg`}>
            <PathIcon d={LOCK_ICON} class="size-3" />
            {t('settings.betaBoard.locked')}
          </span>
        </Show>
      </div>
    </Show>
  );
}
