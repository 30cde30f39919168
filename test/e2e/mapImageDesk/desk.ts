// The map picture cache of the page it is evaluated in, for the map-picture suite to drive.
import { mapImageUrl } from '../../../web/map/mapImageCache';

Object.assign(window, {
  mapImageDesk: {
    url: mapImageUrl,
    /** Loads `url` as a picture; answers its width, or an error text. */
    decode: async (url: string) => {
      const image = new Image();
      image.src = url;
      try {
        await image.decode();
        return image.naturalWidth;
      } catch (error) {
        return String(error);
      }
    },
  },
});
