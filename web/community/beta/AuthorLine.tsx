// Who wrote a post or comment, when, whether it was edited, and with which version of the app.
import { Show } from 'solid-js';
import { Avatar } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { dateTimeWithYear } from '../dates';
import type { BetaAuthor } from './betaRecords';

export function AuthorLine(props: {
  author: BetaAuthor;
  createdAt: string;
  edited?: boolean;
  appVersion: string | null;
  avatarSize: number;
}) {
  const { t, locale } = useI18n();
  return (
    <div class="flex min-w-0 items-center gap-2 text-xs text-fg-muted">
      <Avatar name={props.author.name} src={props.author.image ?? undefined} size={props.avatarSize} />
      <span class="truncate font-medium text-fg">{props.author.name}</span>
      <span class="shrink-0">
        {dateTimeWithYear(props.createdAt, locale())}
        <Show when={props.edited}>{' · ' + t('settings.betaBoard.edited')}</Show>
        <Show when={props.appVersion}>{(version) => ' · v' + version()}</Show>
      </span>
    </div>
  );
}
