// One GIF wherever it is drawn: animations served as video play as muted looping inline videos, the rest
// as lazily loaded pictures; both keep the GIF's aspect ratio.
import { Show, type JSX } from 'solid-js';

export interface GifMediaProps {
  src: string;
  alt: string;
  width?: number;
  height?: number;
  class?: string;
  style?: JSX.CSSProperties;
  loading?: 'lazy' | 'eager';
}

/** Whether the address names an MP4 or WebM file, with or without a query after it. */
export const isVideoUrl = (src: string) => /\.(mp4|webm)(\?.*)?$/i.test(src);

export function GifMedia(props: GifMediaProps) {
  const style = (): JSX.CSSProperties => ({
    ...(props.width && props.height ? { 'aspect-ratio': `${props.width} / ${props.height}` } : {}),
    ...props.style,
  });
  return (
    <Show
      when={isVideoUrl(props.src)}
      fallback={
        <img
          src={props.src}
          alt={props.alt}
          width={props.width}
          height={props.height}
          loading={props.loading ?? 'lazy'}
          class={props.class}
          style={style()}
        />
      }
    >
      <video
        src={props.src}
        aria-label={props.alt}
        width={props.width}
        height={props.height}
        class={props.class}
        style={style()}
        muted
        loop
        autoplay
        playsinline
        preload={props.loading === 'eager' ? 'auto' : 'metadata'}
      />
    </Show>
  );
}
