// The player search over the live map: up to 8 matches while the field has focus; Enter takes the first,
// Escape clears, and the list closes a moment after the field loses focus so that a click on it still lands.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { PlayerDot } from './mapCards';
import { playerLabel, searchPlayers, type MapPlayer } from './mapLists';

const CLOSE_DELAY_MS = 120;

export function MapSearch(props: { players: MapPlayer[]; onChoose: (player: MapPlayer) => void }) {
  const { t } = useI18n();
  const [query, setQuery] = createSignal('');
  const [open, setOpen] = createSignal(false);
  let closeTimer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => clearTimeout(closeTimer));
  const results = () => searchPlayers(props.players, query());
  const choose = (player: MapPlayer) => {
    props.onChoose(player);
    setQuery('');
    setOpen(false);
  };
  return (
    <div class="relative w-56" data-map-search>
      <input
        type="search"
        value={query()}
        placeholder={t('map.searchPlaceholder')}
        aria-label={t('map.searchPlaceholder')}
        class="w-full rounded-md border border-white/10 bg-black/60 px-2 py-1 text-sm text-white outline-none focus:border-white/30"
        onInput={(event) => {
          setQuery(event.currentTarget.value);
          setOpen(true);
        }}
        onFocus={() => {
          clearTimeout(closeTimer);
          setOpen(true);
        }}
        onBlur={() => {
          closeTimer = setTimeout(() => setOpen(false), CLOSE_DELAY_MS);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            const first = results()[0];
            if (first) choose(first);
          } else if (event.key === 'Escape') {
            setQuery('');
          }
        }}
      />
      <Show when={open() && query().trim() !== ''}>
        <ul
          role="listbox"
          class="absolute left-0 right-0 top-full z-30 mt-1 rounded-md bg-neutral-900/95 py-1 text-sm shadow-lg"
        >
          <For
            each={results()}
            fallback={<li class="px-2 py-1 text-white/50">{t('map.searchNoResults')}</li>}
          >
            {(player) => (
              <li
                role="option"
                aria-selected="false"
                class="cursor-pointer px-2 py-1 text-white hover:bg-white/10"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => choose(player)}
              >
                <PlayerDot player={player} /> {playerLabel(player)}
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
