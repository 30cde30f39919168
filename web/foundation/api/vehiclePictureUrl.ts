// Vehicle pictures live on an outside site, the vehicle-pictures host. In the desktop host it is the host's own
// setting, handed to every page; elsewhere the built-in address. No request is made here: views use the
// address as a picture's source.
import { getShell } from '../../shell/shell';

const BUILT_IN_VEHICLE_PICTURES_ORIGIN = 'https://vehicles.corvane.app';

function vehiclePicturesOrigin(): string {
  const fromHost = getShell()?.pageConfig.vehiclePicturesOrigin;
  return typeof fromHost === 'string' && fromHost
    ? fromHost.replace(/\/+$/, '')
    : BUILT_IN_VEHICLE_PICTURES_ORIGIN;
}

/** The small picture of the vehicle model `name`. */
export const vehiclePictureUrl = (name: string) =>
  `${vehiclePicturesOrigin()}/Vehicle%20Data/${encodeURIComponent(name)}/small.png`;
