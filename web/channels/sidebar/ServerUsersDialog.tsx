// The game server's players, for members who may view all users.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { Modal } from '../../foundation/feedback';
import { TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { CopyButton } from '../../foundation/uiKit/CopyButton';
import { createPolledList } from './polledList';
import { comparePlayers, keyedList, MISSING, playerMatches, readPlayer } from './userLists';

export type PlayerService = Pick<typeof apiClient, 'listGamePlayers'>;

export function ServerUsersDialog(props: { onClose: () => void; service?: PlayerService }) {
  const { t } = useI18n();
  const service = props.service ?? apiClient;
  const players = createPolledList(
    async () => keyedList(await service.listGamePlayers(), readPlayer, (player) => player.key),
    'listGamePlayers failed',
  );
  const [query, setQuery] = createSignal('');
  const shown = createMemo(() =>
    players
      .list()
      .filter((player) => playerMatches(player, query()))
      .sort(comparePlayers),
  );
  const cell = 'px-2 py-1.5';

  return (
    <Modal isOpen onClose={props.onClose} title={t('server.title')}>
      <div class="flex flex-col gap-3" data-dialog="server-users">
        <div class="text-sm text-fg-muted">{t('server.inServer', { count: players.list().length })}</div>
        <TextInput placeholder={t('server.searchPh')} value={query()} onInput={setQuery} />
        <Show when={!players.failed()} fallback={<p class="text-sm text-danger">{t('server.loadError')}</p>}>
          <Show
            when={shown().length > 0}
            fallback={<p class="text-sm text-fg-muted">{t('server.noPlayers')}</p>}
          >
            <table class="w-full text-left text-sm">
              <thead class="text-xs uppercase text-fg-muted">
                <tr>
                  <th class={cell}>{t('server.colPlayer')}</th>
                  <th class={cell}>{t('server.colTeam')}</th>
                  <th class={cell}>{t('server.colCallsign')}</th>
                  <th class={cell}>{t('server.colPermission')}</th>
                  <th class={cell}>{t('server.colWanted')}</th>
                  <th class={cell}>{t('server.colLocation')}</th>
                </tr>
              </thead>
              <tbody>
                <For each={shown()}>
                  {(player) => (
                    <tr data-player={player.key} class="border-t border-fg/5">
                      <td class={cell}>
                        <span class="inline-flex items-center gap-1">
                          {player.name}
                          <CopyButton text={player.name} label={t('server.copyName')} />
                        </span>
                      </td>
                      <td class={cell}>
                        <span class="inline-flex items-center gap-1.5">
                          <span class="size-2 rounded-full bg-neutral-400" aria-hidden="true" />
                          {player.team ?? MISSING}
                        </span>
                      </td>
                      <td class={cell}>{player.callsign ?? MISSING}</td>
                      <td class={cell}>{player.permission ?? MISSING}</td>
                      <td class={cell}>{player.wanted === null ? MISSING : `${player.wanted} ★`}</td>
                      <td class={cell}>{player.location ?? MISSING}</td>
                    </tr>
                  )}
                </For>
              </tbody>
            </table>
          </Show>
        </Show>
      </div>
    </Modal>
  );
}
