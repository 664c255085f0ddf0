/** The update channel's base address, fixed by the build (empty: no updates). */
declare const __VOSTRELANE_UPDATE_CHANNEL__: string;
