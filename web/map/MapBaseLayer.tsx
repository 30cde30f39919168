// The game map under every map view: the downloaded tiles of the visible
// rectangle when a tiled map is loaded, else the service's map picture. The
// view's pan and zoom place it; it takes no pointer input.
import { Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { mapImageBroken, mapImageMissing, mapImageUrl } from './mapImageCache';
import { tiledMap } from './mapTileCache';
import { MAP_SIZE } from './mapBounds';
import { TiledMapLayer } from './TiledMapLayer';

export { MAP_SIZE };

export interface MapView {
  /** Screen pixels the map's origin sits from the layer's left and top edges. */
  x: number;
  y: number;
  /** Screen pixels per map unit. */
  z: number;
}

export interface MapBaseLayerProps {
  view: MapView;
  width: number;
  height: number;
}

export function MapBaseLayer(props: MapBaseLayerProps) {
  const { t } = useI18n();
  const rect = () => {
    const { x, y, z } = props.view;
    return { x0: -x / z, y0: -y / z, x1: (props.width - x) / z, y1: (props.height - y) / z };
  };
  const picture = () => (
    <Show when={mapImageUrl()}>
      {(url) => (
        <img
          src={url()}
          alt=""
          draggable={false}
          data-map-picture
          onError={mapImageBroken}
          style={{ width: `${MAP_SIZE}px`, height: `${MAP_SIZE}px`, 'max-width': 'none' }}
        />
      )}
    </Show>
  );
  return (
    <div
      data-map-base
      style={{
        position: 'absolute',
        inset: '0',
        width: `${props.width}px`,
        height: `${props.height}px`,
        overflow: 'hidden',
        'pointer-events': 'none',
      }}
    >
      <div
        data-map-plane
        style={{
          position: 'absolute',
          left: '0',
          top: '0',
          width: `${MAP_SIZE}px`,
          height: `${MAP_SIZE}px`,
          'transform-origin': '0 0',
          transform: `translate(${props.view.x}px, ${props.view.y}px) scale(${props.view.z})`,
        }}
      >
        <TiledMapLayer rect={rect()} scale={props.view.z} fallback={picture()} />
      </div>
      <Show when={!tiledMap() && mapImageMissing()}>
        <div class="absolute inset-0 flex items-center justify-center text-sm text-white/60">
          {t('map.imageLoading')}
        </div>
      </Show>
    </div>
  );
}
