// The star on a GIF that toggles it in the favourites; a GIF without the service's signature has none.
import { onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { gifFavorites } from './gifFavorites';
import { isSigned, type GifItem } from './gifItems';

export function FavoriteStar(props: { gif: GifItem; class?: string }) {
  const { t } = useI18n();
  onMount(() => void gifFavorites.load());
  const on = () => gifFavorites.isFavorite(props.gif.id);
  return (
    <Show when={isSigned(props.gif)}>
      <button
        type="button"
        data-gif-star
        aria-pressed={on()}
        title={on() ? t('gif.removeFavorite') : t('gif.addFavorite')}
        class={'rounded bg-black/60 px-1 text-sm leading-none ' + (props.class ?? '')}
        classList={{ 'text-yellow-300': on(), 'text-white': !on() }}
        onClick={(event) => {
          event.stopPropagation();
          void gifFavorites.toggle(props.gif);
        }}
      >
        {on() ? '★' : '☆'}
      </button>
    </Show>
  );
}
