// The GPS settings page of the owner or of a helper (`window.proposalsDeskMode`) over a loaded page, inside
// the stores it sits in in the program, against the service the page calls. A browser loads the road
// network only for a view that asks for it, so the desk asks first. Its toasts are kept in
// `window.deskToasts` (the page may run its own toast host beside it).
import { render } from 'solid-js/web';
import { RoleProvider } from '../../../web/channels/roles/RoleProvider';
import { onToast } from '../../../web/foundation/feedback/toasts';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { GpsSettingsPage } from '../../../web/map/proposals/GpsSettingsPage';
import { RoadNetworkProvider, useRoadNetwork } from '../../../web/map/roadNetworkStore';

const holder = window as unknown as { proposalsDeskMode: 'owner' | 'helper'; deskToasts: string[] };
holder.deskToasts = [];
onToast((toast) => holder.deskToasts.push(toast.key ?? toast.message ?? ''));

function WantNetwork() {
  useRoadNetwork().openRoadNetwork();
  return null;
}

const place = document.createElement('div');
place.style.cssText = 'position:fixed;inset:0;z-index:90;overflow:auto;background:#111827;padding:16px';
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <RoleProvider>
        <RoadNetworkProvider>
          <WantNetwork />
          <GpsSettingsPage mode={holder.proposalsDeskMode} />
        </RoadNetworkProvider>
      </RoleProvider>
    </I18nProvider>
  ),
  place,
);
